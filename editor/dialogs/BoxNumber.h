// A whole number typed into a box, read as atoi reads it but without
// overflow: digits past a limit far above any box's range only keep it there.
#pragma once

#include <string>

inline long ReadBoxNumber(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long n = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        n = n > 100000 ? n : n * 10 + (text[i] - '0');
    return negative ? -n : n;
}
