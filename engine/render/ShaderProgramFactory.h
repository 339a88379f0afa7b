// The program factory: the directories program files are searched in, the
// maps of named programs, and (apart from the factory object, from module
// start-up to shutdown) the program creators by file extension.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "NiRefObject.h"

class ShaderProgram;
class ShaderProgramCreator;

class ShaderProgramFactory : public NiRefObject {
public:
    // One process-wide instance; Create makes it when there is none.
    static ShaderProgramFactory* Create();
    static void Destroy();
    static ShaderProgramFactory* GetInstance() { return ms_pkInstance; }
    ~ShaderProgramFactory() override;

    // '/' becomes '\'; a directory equal to one already there (letter case
    // aside) is not added twice. Newest first.
    void AddProgramDirectory(const char* directory);
    void RemoveProgramDirectory(const char* directory);
    void RemoveAllProgramDirectories();
    const std::vector<std::string>& GetProgramDirectories() const { return m_kDirectories; }

    // The real file a program path names: the path itself when it names an
    // engine data file, else the file name and extension in each directory
    // in turn. Reports go through the shader factory.
    static bool ResolveProgramFileName(const char* path, std::string& result);

    // Programs by name; nothing in this system enters any.
    void RemoveVertexProgram(const char* name);
    void RemovePixelProgram(const char* name);

    // --- Creators by lower-case extension without the dot
    // False for a null extension or one with a dot.
    static bool RegisterCreator(const char* extension, ShaderProgramCreator* creator);
    // Removes every extension that names the creator.
    static void UnregisterCreator(ShaderProgramCreator* creator);
    static ShaderProgramCreator* FindCreator(const char* extension);
    static void CreateCreatorMap();
    static void DeleteCreatorMap();
    static bool HasCreatorMap() { return ms_pkCreators != nullptr; }

private:
    ShaderProgramFactory() = default;
    static std::string Normalise(const char* directory);

    std::vector<std::string> m_kDirectories;
    std::map<std::string, ShaderProgram*> m_kVertexPrograms;
    std::map<std::string, ShaderProgram*> m_kPixelPrograms;
    static ShaderProgramFactory* ms_pkInstance;
    static std::map<std::string, ShaderProgramCreator*>* ms_pkCreators;
};
