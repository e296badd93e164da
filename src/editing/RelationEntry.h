#pragma once
// Relation entry: turning a relative's name text into a linked relative.
// Each entry routine takes a person and a slot (the father or mother, or
// sibling, child or partner entry n), asks the question before an entry on an
// empty slot, searches the family by name, lets the user pick a person or ask
// for a new one, shows its parents or children dialog and links both sides.
// It returns the relative it linked or created, or the person itself when
// the user stopped the entry. Dialogs go through RelationDialogsInUse().
//
// The relationship tests of the search are made against CurrentPerson (the
// sheet's person or the navigator's centre); callers set it.

#include <initializer_list>
#include <string>

#include "platform/WideString.h"

struct TPerson;

// Who the picked person is to be; decides the messages for impossible picks.
enum class PickRole { Any, Father, Mother, Sibling, Child, Partner };

// ---- Finding and choosing -----------------------------------------------------------

// The name match on the two buffers (birth name prefix, given or call name prefix).
bool MatchesNameBuffers(const TPerson* person);
// Shows the name search; false when cancelled. Otherwise person is the first
// matching person other than CurrentPerson, or null.
bool SearchPersonByName(TPerson*& person);
// With person null returns true at once (a new person is wanted). Otherwise
// shows the pick dialog with the persons that may be linked; false when
// cancelled, else person is the pick or null for a new person. subject is
// the person whose slot is filled when it is not CurrentPerson.
bool ChoosePerson(TPerson*& person, TPerson* parent, int sexCode, PickRole role = PickRole::Any,
                  const TPerson* subject = nullptr);
bool ChoosePersonAny(TPerson*& person, const TPerson* subject = nullptr);
bool ChoosePersonOfSex(TPerson*& person, int sexCode, PickRole role, const TPerson* subject = nullptr);
bool ChoosePersonForParent(TPerson*& person, TPerson* parent);
// The message for linking candidate in role (empty when it may be linked):
// the candidate must not be CurrentPerson, its linked child or sibling, an
// ancestor or descendant, a partner or sibling of parent, must have a free
// parent slot for parent, and must not contradict the role's sex; nor be
// the subject itself or, for a parent, its descendant.
WideString PickRefusal(TPerson* candidate, TPerson* parent, PickRole role, const TPerson* subject = nullptr);

// ---- Shared steps ----------------------------------------------------------------------

// The question before an entry on an empty slot (when InsertPersonInfo is
// set); writes the check box state at once. False when the answer is No.
bool AskInsertQuestion(const char* key);
// Both buffers from the person's birth name and given names; then FillEmptyNameBuffers.
void FillNameBuffersFrom(const TPerson* person);
// An empty buffer becomes "...".
void FillEmptyNameBuffers();
// The first names (call name only under RufnameOnly) and, when withSurname,
// a blank and the surname; a stored text.
std::string ComposeNameText(bool withSurname);
// The surname a relative made anew takes of person: the birth name without
// the suffixes shown behind it in brackets (a parent's "Jr" is not the
// child's), its prefixes still shown; a stored text.
std::string RelativeSurnameOf(const TPerson* person);
// A new person from the buffers, not yet in the list. The prefixes of the
// relatives named after (namedAfter) that its birth name shows as theirs
// become its own prefix lines (TakeShownPrefixes).
TPerson* NewPersonFromBuffers(std::initializer_list<const TPerson*> namedAfter = {});
// SetModified and, while the sheet edits a person not in the list, its insertion.
void PrepareLinking(TPerson* person);
// When child is not an ancestor of parent (nor parent itself): no circle.
bool MayBeParentOf(const TPerson* parent, const TPerson* child);

// ---- The entry routines -----------------------------------------------------------

TPerson* EnterParent(TPerson* person, char kind, bool withSearch);
TPerson* EnterSibling(TPerson* person, int n);
TPerson* EnterChild(TPerson* person, TPerson* otherParent, int n);
TPerson* EnterChildNoPartner(TPerson* person, int n);
TPerson* EnterPartner(TPerson* person, int n);

// ---- Removing a relation ------------------------------------------------------------

// The slot a context menu or delete icon addresses: a relation kind
// ('L', 'N', 1 sibling, 2 partner, 0 child) and the entry index, kept apart.
struct RelationSlot {
    int kind = 'L';
    int index = 0;
};
// Asks "RemoveLink"; on Yes clears the relation on both sides: the relative
// loses every entry that names the person (or its parent link), the person
// loses the entry. True when removed.
bool RemoveRelationEntry(TPerson* person, RelationSlot slot);
