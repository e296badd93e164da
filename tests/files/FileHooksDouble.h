#pragma once
// File command hooks made of lambdas and rows; an empty lambda is an absent
// feature, as the defaults of FileCommandHooks.

#include <functional>
#include <vector>

#include "files/FileCommandHooks.h"

namespace fftest {

class FunctionFileHooks final : public FileCommandHooks {
public:
    std::vector<FileDialogRow> familyBookRows;
    std::function<bool(int type)> familyBookOptions;
    std::function<int(int type)> exportFamilyBook;
    std::function<bool()> fileProperties;

    std::vector<FileDialogRow> FamilyBookRows() override { return familyBookRows; }
    bool FamilyBookOptions(int type) override { return !familyBookOptions || familyBookOptions(type); }
    int ExportFamilyBook(int type) override { return exportFamilyBook ? exportFamilyBook(type) : 0; }
    bool FileProperties() override { return fileProperties && fileProperties(); }
};

} // namespace fftest
