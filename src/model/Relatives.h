#pragma once
// Reading and changing one person record: texts by index, linked relatives by
// slot and by kind, and the child, sibling and partner lists by 0-based
// position.
//
// - Setters given a position grow the list with empty entries up to it, so
//   that position n always means the same box; getters never create entries.
// - Counts end at the last entry with content (a link or a name; for partners
//   also a marriage date or place); empty entries may stand in between.
// - An entry with a name and no link is a relative known only by name.
// - Every setter returns whether it changed something; callers pass it to
//   SetModified.
// - "Take over" setters take an OwnedText by value (move it in); the others copy.
// - Every function accepts a null person and then does nothing (or returns
//   null, 0, -1 or false).

#include <functional>
#include <string>
#include <vector>

#include "platform/OwnedText.h"
#include "model/Person.h"
#include "platform/WideString.h"

// Text indices (GetText, SetText): 0 birth name, 1 given names, 2 birth date,
// 3 birth place, 4 occupation, 5 father's name, 6 mother's name, 7-13 name of
// sibling entry 0-6, 14/15/16 marriage date, marriage place, partner name of
// partner entry 0, 17/18/19 the same of partner entry 1, 20-26 name of child
// entry 0-6, 27 death date, 28 death place.
constexpr int TextIndexCount = 29;

// Relative slots (GetRelativeBySlot, SetRelativeBySlot): 0 father, 1 mother,
// 2-8 sibling entries 0-6, 9-10 partner entries 0-1, 11-17 child entries 0-6.
constexpr int RelativeSlotCount = 18;

// Relative kinds of the by-kind operations; 3-7 name texts only.
enum RelativeKind : int {
    RK_Child = 0,
    RK_Sibling = 1,
    RK_Partner = 2,
    RK_BirthName = 3,
    RK_GivenNames = 4,
    RK_Occupation = 5,
    RK_Religion = 6,
    RK_MarriageDate = 7,
    RK_Father = 'L',
    RK_Mother = 'N',
};

// Fields of a partner entry (SetPartnerField).
enum PartnerField : int {
    PartnerFieldMarriageDate = 1,
    PartnerFieldMarriagePlace = 2,
    PartnerFieldPartnerName = 3,
};

// One row of the lists the person sheet hands over: text and linked person.
struct RelativeListItem {
    WideString Text;
    TPerson* Object = nullptr;
};

// ---- Texts and parents -----------------------------------------------------

// Null for an index outside 0-28, a missing entry or no text.
const char* GetText(const TPerson* person, int index);
// Stores the text; list indices grow the list when the text is not empty;
// 14-19 go to the partner entry's field. True when the stored text changed.
bool SetText(TPerson* person, int index, OwnedText text);
const char* GetExtraText(const TPerson* person, int index); // index 0-9
bool SetExtraText(TPerson* person, int index, OwnedText text);
const char* GetNotes(const TPerson* person);
bool SetNotes(TPerson* person, OwnedText text);
const char* GetSources(const TPerson* person);
bool SetSources(TPerson* person, OwnedText text);

TPerson* GetFather(const TPerson* person);
bool SetFather(TPerson* person, TPerson* father);
TPerson* GetMother(const TPerson* person);
bool SetMother(TPerson* person, TPerson* mother);
const char* GetFatherName(const TPerson* person);
const char* GetMotherName(const TPerson* person);
bool AdoptFatherName(TPerson* person, OwnedText text);
bool AdoptMotherName(TPerson* person, OwnedText text);
bool SetFatherName(TPerson* person, const char* text); // copies
bool SetMotherName(TPerson* person, const char* text);
int CountParents(const TPerson* person);

TPerson* GetRelativeBySlot(const TPerson* person, int slot);
// List slots grow the list when relative is not null.
bool SetRelativeBySlot(TPerson* person, int slot, TPerson* relative);

// ---- By kind -----------------------------------------------------------------

// Child, sibling or partner link of the entry, or the father ('L') or mother ('N').
TPerson* GetRelativeByKind(int kind, const TPerson* person, int entry);
bool SetRelativeByKind(int kind, TPerson* person, int entry, TPerson* relative);
// 0 child name, 1 sibling name, 2 partner name, 7 marriage date of the entry;
// 3 birth name, 4 given names, 5 occupation, 6 religion; 'L'/'N' the parent's name text.
const char* GetRelationText(int kind, const TPerson* person, int entry);
// Kinds 0, 1, 2 copy the text into the entry; 'L', 'N' take it over as the
// parent's name text; other kinds change nothing.
bool SetRelationText(int kind, TPerson* person, int entry, OwnedText text);

bool HasChild(const TPerson* person, const TPerson* candidate);
bool HasSibling(const TPerson* person, const TPerson* candidate);
bool HasParent(const TPerson* person, const TPerson* candidate);
bool HasPartner(const TPerson* person, const TPerson* candidate);
// Relatives named without a link: 1 father or mother, 2 a sibling, 4 a partner, 8 a child.
int GetUnlinkedRelationFlags(const TPerson* person);
// A list whose only entry holds nothing is no list: such a sibling, child or
// partner list is removed (the family file reads it so); true when one was.
bool DropLoneEmptyEntries(TPerson* person);

// ---- Counts --------------------------------------------------------------------

int GetChildCount(const TPerson* person);
int GetSiblingCount(const TPerson* person);
int GetPartnerCount(const TPerson* person);
// Partner entries before the first entry without content.
int CountLeadingPartners(const TPerson* person);
// Child entries with a name text.
int CountNamedChildren(const TPerson* person);
// A child entry counts as a child with the other parent X when it links a
// child whose father or mother is X; for a null X also a linked child lacking
// a father or a mother, and an unlinked entry with a name.
int CountChildrenWith(const TPerson* person, const TPerson* otherParent);
// Partner entries that link the candidate (0 for a null candidate).
int CountPartnerEntries(const TPerson* person, const TPerson* candidate);

// ---- Lookups by position (null or "" for a negative or missing position) -------

TPerson* GetChild(const TPerson* person, int n);
TPerson* GetSibling(const TPerson* person, int n);
const char* GetChildName(const TPerson* person, int n);
const char* GetSiblingName(const TPerson* person, int n);
TPerson* GetPartner(const TPerson* person, int n);
TPerson* GetPartnerAt(const TPerson* person, int n);
const char* GetPartnerNameText(const TPerson* person, int n);
const char* GetMarriageDate(const TPerson* person, int n);
const char* GetMarriagePlace(const TPerson* person, int n);
std::string GetPartnerNameString(const TPerson* person, int n);
// Link of the n-th (from 0) entry that counts as a child with otherParent.
TPerson* GetNthChildWith(const TPerson* person, int n, const TPerson* otherParent);

// ---- Families as files write them ----------------------------------------------

// The child's father and mother are the two (in either place).
bool IsChildOfPair(const TPerson* child, const TPerson* a, const TPerson* b);
// False when both are missing; true when one is missing; for two parents
// false when either lists the other as a partner.
bool ParentsNotPartners(const TPerson* father, const TPerson* mother);
// The children a couple family lists, in order.
std::vector<TPerson*> GedcomCoupleChildren(const TPerson* person, const TPerson* partner);

// ---- Positions of entries (-1 when there is none) ------------------------------

// First entry linking the candidate; for a null candidate the first unlinked entry.
int IndexOfChild(const TPerson* person, const TPerson* candidate);
int IndexOfSibling(const TPerson* person, const TPerson* candidate);
int IndexOfPartner(const TPerson* person, const TPerson* candidate);
// The only entry linking the candidate; -2 when several do.
int IndexOfSinglePartner(const TPerson* person, const TPerson* candidate);
// The entry linking child when child's father or mother is otherParent.
int IndexOfChildWith(const TPerson* person, const TPerson* child, const TPerson* otherParent);
int IndexOfNthChildWith(const TPerson* person, int n, const TPerson* otherParent);
// Name comparisons here ignore ASCII case.
int IndexOfChildByName(const TPerson* person, const char* name);
int IndexOfLinkedChildByName(const TPerson* person, const char* name);
int IndexOfLinkedSiblingByName(const TPerson* person, const char* name);
// The entry linking the candidate, else the first entry with a non-empty name
// equal to name (only unlinked entries when a candidate is given).
int FindChild(const TPerson* person, const TPerson* candidate, const char* name);
int FindSibling(const TPerson* person, const TPerson* candidate, const char* name);
// One pass in list order: an entry linking the candidate matches, other linked
// entries are skipped when a candidate is given (or when unlinkedOnly is set);
// an entry whose non-empty partner name equals name matches.
int FindPartnerEx(const TPerson* person, const TPerson* candidate, const char* name, bool unlinkedOnly);
int FindPartner(const TPerson* person, const TPerson* candidate, const char* name);

// ---- Setters that grow lists -------------------------------------------------

// With a relative the list grows up to n; with null and no entry n nothing
// happens. True when the link changed.
bool SetChildLink(TPerson* person, int n, TPerson* relative);
bool SetSiblingLink(TPerson* person, int n, TPerson* relative);
bool SetPartnerLink(TPerson* person, int n, TPerson* relative);
// Stores a copy (null clears); with a text, even "", the list grows up to n.
// False when old and new are equal or both empty.
bool SetChildName(TPerson* person, int n, const char* text);
bool SetSiblingName(TPerson* person, int n, const char* text);

// Copy form (copy = true): null clears a present text (true), a different text
// replaces it (true), an equal text changes nothing (false), an empty field
// takes only a non-empty text. Store form (copy = false): the text is stored
// as it is, result true. With a text the list grows up to n.
bool SetPartnerField(TPerson* person, int n, const char* text, bool copy, int field);
// Take-over form with an owned text; result true.
bool AdoptPartnerField(TPerson* person, int n, OwnedText text, int field);
bool SetPartnerNameText(TPerson* person, int n, const char* text, bool copy);
bool SetMarriageDateText(TPerson* person, int n, const char* text, bool copy);
bool SetMarriagePlaceText(TPerson* person, int n, const char* text, bool copy);
bool CopyPartnerName(TPerson* person, int n, const char* text);
bool SetPartnerName(TPerson* person, int n, const char* text);
bool CopyMarriageDate(TPerson* person, int n, const char* text);
bool CopyMarriagePlace(TPerson* person, int n, const char* text);
bool AdoptPartnerName(TPerson* person, int n, OwnedText text);
bool AdoptMarriageDate(TPerson* person, int n, OwnedText text);
bool AdoptMarriagePlace(TPerson* person, int n, OwnedText text);
// Key "EheAm" (any case) sets partner entry index's marriage date, "EheIn" its
// marriage place (copy form); other keys and a null person do nothing.
bool SetMarriageFieldByKey(TPerson* person, const char* key, int index, const char* text);

// Creates entries up to n (also for an empty key); a different key replaces
// the old one, whose tree in PartnershipTagTrees is freed. True when it changed.
bool SetPartnerFamilyKey(TPerson* person, int n, const char* key);
// The tree filed in PartnershipTagTrees under entry n's key; null when none.
TTagNode* GetPartnerFamily(const TPerson* person, int n);
// Lets go of the key of holder's partner entry e, whose partner was other.
// The two partners' entries share one key: while other's entry of the same key
// still stands for a family (a link, a name or marriage texts, or a child of
// both for whom stays answers true), its tree stays, without the member lines
// naming holder and with a CHIL line for each such child left with other
// alone; else the tree is freed with the key.
void LetGoPartnershipKey(const TPerson* holder, TPartnerEntry& e, const TPerson* other,
                         const std::function<bool(const TPerson*)>& stays);

// The child stands in the family of its parents who are no couple that the
// file record ref holds the lines of (a kNoCoupleFamilyRefTag line after its
// kept reference); nothing for a child without a kept reference.
void TieToNoCoupleFamily(TPerson* child, std::string_view ref);

// Puts the relative into the first entirely empty entry or the entry already
// linking it (new entries at the end as needed): an empty entry gets link and
// name, a linking entry gets the name when it differs. Ignored for an empty
// name or the person itself. A null relative takes only an entirely empty
// entry (a relative known only by name is never overwritten).
bool AddChild(TPerson* person, TPerson* relative, const char* name);
bool AddSibling(TPerson* person, TPerson* relative, const char* name);

// Keeps the first n entries and frees the rest; returns the head (null for n <= 0).
TRelativeEntry* TruncateRelativeList(std::unique_ptr<TRelativeEntry>& head, int n);
TPartnerEntry* TruncatePartnerList(std::unique_ptr<TPartnerEntry>& head, int n);

// Entry i takes item i's object as link and its trimmed text as name; the list
// is then cut to the items' count. True when any link or name changed.
bool SetChildrenFromList(TPerson* person, const std::vector<RelativeListItem>& items);
bool SetSiblingsFromList(TPerson* person, const std::vector<RelativeListItem>& items);
// Item texts are "date<TAB>place<TAB>name"; exactly two tabs also drop the
// entry's partnership key with its tree.
bool SetPartnersFromList(TPerson* person, const std::vector<RelativeListItem>& items);
