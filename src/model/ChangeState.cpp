#include "model/ChangeState.h"

#include <map>

int ModifiedFlag = 0;
unsigned char AutoSavePending = 0;
int DeletedPersonCount = 0;
unsigned long long FamilyGeneration = 0;

namespace {
std::map<int, ChangeListener>& Listeners() {
    static std::map<int, ChangeListener> l;
    return l;
}
int g_nextListener = 1;
} // namespace

void SetModified(bool changed) {
    if (!changed) return;
    ModifiedFlag = 1;
    AutoSavePending = 1;
    for (auto& [id, l] : Listeners())
        if (l.onModified) l.onModified();
    NotifyRecordsChanged();
}

void NotifyRecordsChanged() {
    NoteFamilyChanged();
    for (auto& [id, l] : Listeners())
        if (l.onRecordsChanged) l.onRecordsChanged();
}

void ClearModified() {
    NoteFamilyChanged();
    ModifiedFlag = 0;
    AutoSavePending = 0;
    DeletedPersonCount = 0;
    for (auto& [id, l] : Listeners())
        if (l.onCleared) l.onCleared();
}

int AddChangeListener(ChangeListener listener) {
    int id = g_nextListener++;
    Listeners()[id] = std::move(listener);
    return id;
}

void RemoveChangeListener(int id) { Listeners().erase(id); }
