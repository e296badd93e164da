#pragma once
// Change state of the family.

#include <functional>

extern int ModifiedFlag;          // non-zero when the family changed since it was created, loaded or saved
extern unsigned char AutoSavePending; // set with ModifiedFlag: the safety file is due
extern int DeletedPersonCount;    // persons deleted since the last save

// Counts changes of the family (texts, persons, links, clearing), so that
// data made from it (the search's text table) can tell it is still current.
// SetModified(true), ClearModified, the linking of persons and the holder
// notifications of deletion and clearing raise it.
extern unsigned long long FamilyGeneration;
inline void NoteFamilyChanged() { ++FamilyGeneration; }

// Raises the modified state when changed is true; callers pass a setter's "changed" result straight in.
void SetModified(bool changed);
void ClearModified();
// A record changed while the family may already be marked modified, by a
// setter that calls SetModified only when it is not (ReplaceTextMarkModifiedC):
// tells the listeners' onRecordsChanged all the same. Raises FamilyGeneration:
// caches that check on use read the counter, holders that drop at once listen.
void NotifyRecordsChanged();

// Holders outside the model (pick dialogs) that must refill their person lists
// after a change, or empty them when the state is cleared.
struct ChangeListener {
    std::function<void()> onModified; // called by SetModified(true)
    std::function<void()> onCleared;  // called by ClearModified()
    // Called by SetModified(true) and NotifyRecordsChanged: every change of the
    // records, for holders of what is made from them (texts, rows).
    std::function<void()> onRecordsChanged;
};
int AddChangeListener(ChangeListener listener);
void RemoveChangeListener(int id);
