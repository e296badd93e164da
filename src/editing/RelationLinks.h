#pragma once
// Small linking steps the entry routines share. Each keeps both sides of a
// link in step; none asks anything.

#include <string>

#include "platform/TextUtils.h"
#include "platform/WideString.h"

struct TPerson;
struct ElternFormState;

// FormatPersonName / BuildPersonName with surname, as stored texts.
std::string DisplayNameOf(const TPerson* person);
std::string FullNameOf(const TPerson* person);

// The relative's child (sibling) entry for the person: the entry linking it,
// else an unlinked entry of that name is linked, else one is added.
void EnsureChildEntry(TPerson* parent, TPerson* child, const char* name);
void EnsureSiblingEntry(TPerson* person, TPerson* sibling, const char* name);
// Every child entry of parent linking child loses its link (the name stays).
void UnlinkChildEntries(TPerson* parent, const TPerson* child);
// The father (or mother) link of child; a parent it replaces no longer lists
// the child. Refused (false) when it would make the child its own ancestor.
bool SetParentLink(TPerson* child, bool father, TPerson* parent);
// The first entry with neither name nor link, else the position after the last.
int FreeSiblingEntry(const TPerson* person);
int FreeChildEntry(const TPerson* person);
// The first partner entry with neither partner name nor link, else the position after the last.
int FreePartnerEntry(const TPerson* person);
// The first entry whose name equals name apart from enclosing parentheses and
// that is unlinked or links target; -1 when none.
int FindSiblingParenthesized(const TPerson* person, const char* name, const TPerson* target);
int FindChildParenthesized(const TPerson* person, const char* name, const TPerson* target);
// The person's sibling (child) entry n loses one enclosing pair of parentheses.
void StripSiblingParentheses(TPerson* person, int n);
void StripChildParentheses(TPerson* person, int n);
// Makes the two persons linked siblings of each other (entries by the names
// each would list the other under).
void MakeMutualSiblings(TPerson* a, TPerson* b);
// The parents dialog's two groups read back into the child's parent name
// texts and links.
void ApplyParentsDialog(TPerson* child, const ElternFormState& state);
