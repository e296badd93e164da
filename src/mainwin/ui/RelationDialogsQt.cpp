/*
 * Carries out relation entry's dialogs through the program's forms: a yes/no notice, the name
 * search, the person pick dialog, and the parents and children dialogs. The search and pick
 * methods use an installed function in place of their form when one is set. A method whose form
 * has not been created answers as cancelled. Dialog state goes into a form by Load before the
 * modal run and comes back by Store after it, whatever the result.
 */
#include "mainwin/ui/RelationDialogsQt.h"

#include "app/Notices.h"
#include "editing/RelationEntry.h"
#include "editing/ui/ElternForm.h"
#include "editing/ui/KinderForm.h"
#include "mainwin/ui/PersSuche1Form.h"
#include "mainwin/ui/PersonenAuswahlForm.h"

NoticeAnswer RelationDialogsQt::AskInsert(const WideString& text) {
    NoticeRequest request;
    request.mode = NoticeYesNo;
    request.text = text;
    request.alwaysShow = true;
    // No is the answer that the box offers first.
    request.defaultYes = false;
    return RunNoticeBox(request);
}

bool RelationDialogsQt::SearchName() {
    if (nameSearch) return nameSearch();
    return PersSuche1Form && PersSuche1Form->ShowModal() == 1;
}

// The proposals and RefusePick belong to this one call: they are cleared or reset afterwards so a
// later show starts empty. Any result other than PickOk or PickNewPerson becomes PickCancel, and
// so does OK with no chosen person.
int RelationDialogsQt::PickPerson(PickRequest& request) {
    if (pick) return pick(request);
    TPersonenAuswahlForm* form = PersonenAuswahlForm;
    if (!form) return PickCancel;
    form->ClearProposals();
    form->SetSearchedName(request.label);
    for (const PickRequest::Row& row : request.proposals) form->AddProposal(row.Text(), row.person);
    form->RefusePick = request.refuse;
    const int result = form->ShowModal();
    form->RefusePick = nullptr;
    // The chosen person is read before the proposals are cleared.
    request.chosen = result == PickOk ? form->ChosenPerson.get() : nullptr;
    form->ClearProposals();
    if (result == PickOk && !request.chosen) return PickCancel;
    return result == PickOk || result == PickNewPerson ? result : PickCancel;
}

int RelationDialogsQt::ShowParents(ElternFormState& state) {
    if (!ElternForm) {
        // Closed is still called so the state sees the dialog end even without a form;
        // ShowChildren has no such call.
        state.Closed();
        return 2;
    }
    ElternForm->Load(state);
    const int result = ElternForm->ShowModal();
    ElternForm->Store(state);
    state.Closed();
    return result;
}

int RelationDialogsQt::ShowChildren(KinderFormState& state) {
    if (!KinderForm) return 2;
    KinderForm->Load(state);
    const int result = KinderForm->ShowModal();
    KinderForm->Store(state);
    return result;
}

RelationDialogsQt& MainRelationDialogs() {
    // A function-local static: it is built on the first call and lives until the program exits.
    static RelationDialogsQt dialogs;
    return dialogs;
}
