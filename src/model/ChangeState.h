#pragma once
// Change state of the family.

#include <cstdint>
#include <functional>
#include <vector>

struct TPerson;

extern int ModifiedFlag;          // non-zero when the family changed since it was created, loaded or saved
extern unsigned char AutoSavePending; // set with ModifiedFlag: the safety file is due
extern int DeletedPersonCount;    // persons deleted since the last save

// Counts changes of the family (texts, persons, links, clearing), so that
// data made from it (the search's text table) can tell it is still current.
// SetModified(true), ClearModified, the linking of persons and the holder
// notifications of deletion and clearing raise it.
extern unsigned long long FamilyGeneration;
// Raises FamilyGeneration for a change of the family; inside a
// PersonChangeScope the change is noted for the scope's person alone.
void NoteFamilyChanged();
// Raises FamilyGeneration for a change of the family list's persons or links,
// for the whole family also inside a PersonChangeScope.
void NoteWholeFamilyChanged();
// Raises FamilyGeneration for a new order of the family list that changed no
// record's texts (a sort).
void NoteListOrderChanged();

// Data made from the family (the search's text table) can be brought up to
// date person by person when it knows which persons changed. Code that
// changes the texts of one person only opens a scope for it around the
// change; every change outside a scope concerns the whole family.
class PersonChangeScope {
public:
    explicit PersonChangeScope(const TPerson* person);
    ~PersonChangeScope();
    PersonChangeScope(const PersonChangeScope&) = delete;
    PersonChangeScope& operator=(const PersonChangeScope&) = delete;

private:
    const PersonChangeScope* outer_;
    std::uint32_t identity_;
    friend void NoteFamilyChanged();
};
// The identities (TPerson::Identity) of the persons whose texts changed after
// generation since, each once, in no particular order; false when some change
// since then concerned the whole family or is no longer known. Order changes
// of the list are not reported (a reader walks the list anew).
bool PersonsChangedSince(unsigned long long since, std::vector<std::uint32_t>& identities);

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
