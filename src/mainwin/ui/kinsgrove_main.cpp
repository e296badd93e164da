// Program entry.

#include "app/ui/AppForms.h"
#include "app/ui/AppStart.h"
#include "mainwin/ui/MainForm.h"

int main(int argc, char* argv[]) {
    return RunApplication(argc, argv, [] { CreateAppForm(MainForm); });
}
