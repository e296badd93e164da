#pragma once
// The navigator without widgets: the centre person with its shown partner,
// three generations of ancestors, a page of ten children, the picture, the
// summary memo and the back and forward history. Every operation fills the
// state below; the panel in ui/ copies it to its widgets (onChanged) and
// sends the clicks back.
//
// Slot k of NavigatorSlots: 0 shown partner, 1 centre, 2 father, 3 mother,
// then 2k and 2k+1 the parents of slot k up to the great-grandparents.
// The slots, mates, children and the histories take part in the model's
// person holders: a deleted person leaves them at once, and onListsChanged
// asks the panel to fill the boxes anew.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Colors.h"
#include "platform/WideString.h"

struct TPerson;

// Box colours, $BBGGRR.
extern TColor NavigatorMaleColour;
extern TColor NavigatorFemaleColour;
extern TColor NavigatorCentreColour;
// The system's button face: persons of unknown sex and empty child boxes.
inline constexpr TColor NavigatorButtonFace = 0xF0F0F0;

inline constexpr int NavigatorSlotCount = 16;
inline constexpr int NavigatorChildBoxes = 10;

struct NavigatorBox {
    WideString text;
    WideString hint; // shown when not empty
    TColor colour = NavigatorButtonFace;
    bool visible = true;
};

struct NavigatorMarker {
    bool visible = false;
    WideString hint;
};

struct NavigatorPicture {
    int index = 0;                 // the picture number shown (Bild.Tag)
    WideString caption;            // shown when there is no picture
    TColor panelColour = clWhite;
    std::string path;              // the file to show; empty: no picture
    bool png = false;              // drawn on the panel colour
    bool picLast = false;
    bool picNext = false;
    WideString hint;
};

class TNavigator {
public:
    TNavigator();
    ~TNavigator();
    TNavigator(const TNavigator&) = delete;
    TNavigator& operator=(const TNavigator&) = delete;

    // ---- Lists -------------------------------------------------------------------------
    std::vector<TPerson*> NavigatorSlots;                 // empty, or 16 entries
    std::optional<std::vector<TPerson*>> NavigatorMates; // none until the first fill
    int NavigatorMateIndex = 0;
    std::vector<TPerson*> NavigatorChildren;              // padded with nulls to a multiple of 10
    int ChildPageStart = 0;

    // ---- What the widgets show ---------------------------------------------------------
    bool panelVisible = false;
    TColor panelColour = 0xFBF8F0;
    std::array<NavigatorBox, NavigatorSlotCount> persons; // _Person0 ... _Person15
    std::array<NavigatorBox, NavigatorChildBoxes> kinds;  // _Kind0 ... _Kind9
    std::array<NavigatorMarker, NavigatorChildBoxes> mehr; // Mehr0 ... Mehr9
    std::array<NavigatorMarker, 8> nochMehr;              // NochMehr1 ... NochMehr8
    bool upVisible = false;
    bool downVisible = false;
    bool addVisible = false;
    bool swapVisible = false;
    bool backEnabled = false;    // PersonZurueck and Zurueck
    bool forwardEnabled = false; // PersonVor and Vor
    WideString info;             // PersonenInfo
    NavigatorPicture picture;
    // Raised at every fill of the picture box.
    int pictureSerial = 0;
    // Raised at every fill of the history boxes (they list BackHistory and ForwardHistory).
    int historySerial = 0;

    // ---- Hooks -------------------------------------------------------------------------
    std::function<void()> onChanged;      // after every fill
    std::function<void()> onListsChanged; // a deletion or a cleared family changed the lists
    std::function<void()> updatePersonCount;

    // ---- Showing -----------------------------------------------------------------------
    // Fills everything; null hides the navigator and clears CurrentPerson.
    // A negative picture index shows the first picture.
    void ShowPerson(TPerson* person, TPerson* partner, bool recordHistory, int pictureIndex);
    void ShowPersonWithPartner(TPerson* person);
    void ShowPersonEx(TPerson* person, bool recordHistory);
    void ShowPersonAt(TPerson* person, int pictureIndex);
    void ShowPersonPair(TPerson* person, TPerson* partner);
    void ShowFirstPicture(TPerson* person);
    void ShowPersonPicture(TPerson* person, int index);
    void ShowChildrenPage();
    // Fills the boxes again for the same centre, without a history entry;
    // falls back to CurrentPerson when the centre is gone, hides for none.
    void Refill();
    void Hide();
    // Empties the slots and both history lists.
    void ClearHistory();
    TPerson* Centre() const { return NavigatorSlots.size() > 1 ? NavigatorSlots[1] : nullptr; }
    // True while the boxes show persons.
    bool HoldsPersons() const { return !NavigatorSlots.empty(); }
    // Whether Edit, Bild and the memo's double click can open the sheet.
    bool SheetAvailable() const;

    // ---- Clicks ------------------------------------------------------------------------
    void PersonClick(int tag); // _Person0, _Person2-15; NochMehr with tags 2 and 3
    void KindClick(int k);     // _Kind0-9 and Mehr0-9
    void AddClick();
    void EditClick();
    void SwapClick();
    void UpClick();
    void DownClick();
    void PicLastClick();
    void PicNextClick();
    void BildClick();

    // ---- History -----------------------------------------------------------------------
    void PushHistory(TPerson* person);
    void StepHistoryBack(int n);
    // With the entry chosen in the drop-down list (0 for the arrow image).
    void ZurueckClick(int selected);
    void VorClick(int selected);

    // ---- Commands ----------------------------------------------------------------------
    void zurStartpersongehenClick();
    void alsStartpersonfestlegenClick();
    void BildausblendenClick();
    void nurRufnamenanzeigenClick();
    void VornamenzuerstanzeigenClick();

    // The texts of a box under the display switches.
    static WideString BoxText(const TPerson* person);
    static WideString BoxHint(const TPerson* person);
    static TColor SexColour(const TPerson* person);
    // The hint of a generation marker for a depth (empty for 0).
    static WideString GenerationHint(int depth);
    // The picture number of a media entry: the pictures before it.
    static int PictureNumberOfMedia(const TPerson* person, int mediaIndex);

private:
    // Empties the slots, mates and children.
    void ClearLists();
    // Text, hint and sex colour of a person.
    static void FillPersonBox(NavigatorBox& box, const TPerson* person);
    void FillPartnerBox();
    void FillChildren(bool samePage);
    void FillHistoryBoxes();
    void Changed();
    // The person sheet on the relative a relation entry returned, then back
    // to the old centre (partnerBox: with the new partner shown).
    enum class AfterSheet { ReturnToCentre, ReturnWithPartner, StayOnResult };
    void ShowSheetOnRelative(TPerson* from, TPerson* relative, AfterSheet mode);
    void CountPersons();

    int holderId_ = 0;
};
