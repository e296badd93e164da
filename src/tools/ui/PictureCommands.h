#pragma once
// The picture search (a folder asked for, then tools/PictureSearch.h over the
// family) and the picture list (every person with media in the picture
// viewer's side list) of the main window's tools menu.

#include "app/MenuCommand.h"

void RunPictureSearch();
void ShowAllPictures();
// "Bildersuchen1" and "AlleBilderzeigen" (Ctrl+M).
MenuCommandRows PictureMenuCommands();
