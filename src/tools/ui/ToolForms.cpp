/*
 * Adapts the headless tool commands to the program's global dialog forms: each override opens one
 * form modally and passes its result back, and when that form's global is null it returns a fixed
 * result without opening anything. MergeToolCommands binds three menu keys to their click
 * handlers.
 */
#include "tools/ui/ToolForms.h"

#include "app/Language.h"
#include "platform/ui/ModalDialogs.h"
#include "tools/ui/AncestorForms.h"
#include "tools/ui/GroupDeleteForms.h"
#include "tools/ui/MergeForms.h"
#include "tools/ui/PlausiCommands.h"

// With no pair list form the result is 2 and the list is left untouched.
int FormToolDialogs::ShowPairList(MergePairList& list) {
    return VerschmelzlisteForm ? VerschmelzlisteForm->Execute(list) : 2;
}

void FormToolDialogs::ShowMergeReport(const MergeReport& report) {
    if (!VerschmelzerForm) return;
    VerschmelzerForm->Fill(report);
    ExecModal(*VerschmelzerForm);
}

void FormToolDialogs::RunPlausibilityCheck() { ::RunPlausibilityCheck(true); }

int FormToolDialogs::ShowGroupCriteria() { return GLoeschenForm ? ExecModal(*GLoeschenForm) : 2; }

int FormToolDialogs::ShowGroupQuestion(GroupDeleteQuestion& question) {
    // The missing-form result here is 7, unlike the 2 of the other methods.
    return GruppenLoeschFrage ? GruppenLoeschFrage->Execute(question) : 7;
}

int FormToolDialogs::PickTwoPersons(const char* captionKey, int helpContext, TPerson*& first, TPerson*& second) {
    // Both outputs are cleared first, so callers see null pointers for every result except 1.
    first = second = nullptr;
    if (!GVAuswahlForm) return 2;
    const int result = GVAuswahlForm->ExecuteWithCaption(GetLangText(captionKey), helpContext);
    if (result == 1) {
        first = GVAuswahlForm->FirstPerson;
        second = GVAuswahlForm->SecondPerson;
    }
    return result;
}

void FormToolDialogs::ShowCommonAncestor() {
    if (GemVorfahrForm) ExecModal(*GemVorfahrForm);
}

MenuCommandRows MergeToolCommands() {
    return {{"Verschmelzen", [] { VerschmelzenClick(); }},
            {"BearbeitenGruppelschen", [] { BearbeitenGruppelschenClick(); }},
            {"AnzeigenGemeinsamerVorfahr", [] { AnzeigenGemeinsamerVorfahrClick(); }}};
}
