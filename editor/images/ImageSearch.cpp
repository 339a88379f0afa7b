#include "editor/images/ImageSearch.h"

#include "platform/win32/FileSearch.h"

std::vector<std::string> FindImageFiles(const std::string& folder, const char* pattern)
{
    std::vector<std::string> names;
    if (!pattern)
        return names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.emplace_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}
