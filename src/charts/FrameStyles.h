#pragma once
// Frame style files: "Rahmen.ini" and every "Rahmen/*.ini", first of the
// per-user folder, then of the program folder. Each section is one style:
// "Mann" and "Frau" name the male and female frame pictures relative to the
// style file's folder, "RandLinks", "RandRechts", "RandOben", "RandUnten" the
// margins of the text area in picture pixels. The program never writes them.

#include <string>
#include <vector>

#include "platform/WideString.h"

// The entries of the style box (section names), sorted by their shown names
// (FrameStyleShownName) without regard to case, and for each the file that
// defines it (parallel). A section name in two files gives two entries; an
// entry comes after equal ones already there.
struct FrameStyleList {
    std::vector<std::string> Names;
    std::vector<std::string> Files;

    void AddFile(const std::string& path);
    void Clear() {
        Names.clear();
        Files.clear();
    }
    int IndexOf(const std::string& name) const; // -1 when absent
    // The style without a choice: the first by section name, whatever the
    // language shows; -1 for an empty list.
    int FirstBySection() const;
};

// The name the style box shows for a style: the language's name of a style
// the program ships ("Abgerundet" reads "Rounded" in English), else the
// section name. Settings keep the section name.
WideString FrameStyleShownName(const std::string& section);

// Every style file of the per-user and the program folder, in reading order.
std::vector<std::string> FrameStyleFilePaths();
FrameStyleList ListFrameStyles();

struct FrameStyle {
    std::string MalePicture;   // full paths
    std::string FemalePicture;
    int MarginLeft = 0;
    int MarginRight = 0;
    int MarginTop = 0;
    int MarginBottom = 0;
};
FrameStyle ReadFrameStyle(const std::string& file, const std::string& section);
