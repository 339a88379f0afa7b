// A city layout of any size up to the reader's 32 x 32, in citytool's text
// form, grown from the sample capital: whole copies of its 10 x 12 cells
// side by side (the first keeps the named buildings), the cells left over
// paved with single-cell sidewalks.
#pragma once

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline std::string GrownCityText(const std::string& sampleText, int rows, int cols)
{
    int sampleRows = 0;
    int sampleCols = 0;
    std::vector<std::string> head;
    struct Tile {
        int id;
        std::string name;
        int variant, row, col;
        std::string rest;
    };
    std::vector<Tile> tiles;
    int maxId = 0;
    std::istringstream in(sampleText);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "layout") {
            words >> sampleRows >> sampleCols;
        } else if (word == "name" || word == "neighborhood" || word == "building") {
            head.push_back(line);
        } else if (word == "tile") {
            Tile t;
            words >> t.id >> std::ws;
            std::getline(words, t.name, ' ');
            words >> t.variant >> t.row >> t.col;
            std::getline(words, t.rest);
            tiles.push_back(t);
            maxId = std::max(maxId, t.id);
        }
    }
    std::ostringstream body;
    int next = maxId + 1;
    const int blockRows = sampleRows > 0 ? rows / sampleRows : 0;
    const int blockCols = sampleCols > 0 ? cols / sampleCols : 0;
    for (int br = 0; br < blockRows; ++br)
        for (int bc = 0; bc < blockCols; ++bc)
            for (const Tile& t : tiles)
                body << "tile " << (br == 0 && bc == 0 ? t.id : next++) << " " << t.name << " " << t.variant << " "
                     << t.row + br * sampleRows << " " << t.col + bc * sampleCols << t.rest << "\n";
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (r >= blockRows * sampleRows || c >= blockCols * sampleCols)
                body << "tile " << next++ << " \"Sidewalk\" 0 " << r << " " << c << " hood 0\n";
    std::ostringstream out;
    out << "layout " << rows << " " << cols << "\ncounter " << next << "\n";
    for (const std::string& h : head)
        out << h << "\n";
    out << body.str();
    return out.str();
}
