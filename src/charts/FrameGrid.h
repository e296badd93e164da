#pragma once
// The frame grid of the poster charts: frames (TRahmenData), each one
// occurrence of one person with links to the frames of its relatives, in
// numbered rows (TArray), row 1 first, each row ordered left to right.
//
// - Rows are 1-based, positions in a row 0-based. Reads outside the grid give
//   null, 0 or -1; Delete outside it does nothing; Append and Insert create the
//   missing rows.
// - The grid never owns its frames. Every frame of a chart run belongs to the
//   run's FrameArena and is freed with it, so a frame a layout declines or
//   leaves unplaced cannot leak.
// - X = 1 means "not placed yet"; Row = 0 "in no row".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TPerson;
class TRahmenData;

using FrameList = std::vector<TRahmenData*>;

class TRahmenData {
public:
    explicit TRahmenData(TPerson* person) : Person(person) {}

    std::int32_t X = 1;
    std::int32_t Row = 0;
    std::int64_t Mark = 0;
    TPerson* Person = nullptr;
    FrameList Parents;
    FrameList Children;
    FrameList Partners;
    FrameList Siblings;

    bool HasSibling(const TPerson* person) const;
    bool HasChild(const TPerson* person) const;
    bool HasPartner(const TPerson* person) const;
    bool HasPartnerFrame(const TRahmenData* frame) const;
    bool IsFatherOfFirstChild() const;

    // The grid's position cache: the position in the row whose index carries this stamp.
    mutable std::uint64_t IndexStamp = 0;
    mutable int IndexPosition = -1;
};

// Owner of every frame of one chart run.
class FrameArena {
public:
    TRahmenData* New(TPerson* person);
    std::size_t Count() const { return frames_.size(); }
    const std::vector<std::unique_ptr<TRahmenData>>& Frames() const { return frames_; }

private:
    std::vector<std::unique_ptr<TRahmenData>> frames_;
};

// Index of the first frame in list showing person; -1 when none or no list.
int FrameListIndexOfPerson(const FrameList* list, const TPerson* person);

class TArray {
public:
    TArray() = default;
    TArray(const TArray&) = delete;
    TArray& operator=(const TArray&) = delete;
    TArray(TArray&&) = default;
    TArray& operator=(TArray&&) = default;

    int RowCount() const { return static_cast<int>(rows_.size()); }
    int RowLength(int row) const;
    int MaxRowLength() const;
    TRahmenData* GetFrame(int row, int position) const;
    TPerson* GetPerson(int row, int position) const;
    // The row's frames; an empty list for a row outside the grid or an empty slot.
    const FrameList& RowFrames(int row) const;

    void Append(int row, TRahmenData* frame);
    void Insert(int row, int position, TRahmenData* frame);
    void Delete(int row, int position);

    int IndexOfFrame(int row, const TRahmenData* frame) const;
    int IndexOfPerson(int row, const TPerson* person) const;
    TRahmenData* FindPersonInRow(int row, const TPerson* person) const;
    TRahmenData* FindPerson(const TPerson* person) const;

    void PullPartnersTogether();
    void ClosePartnerGaps(int distance);
    bool HasCrossingSiblingLink(int row, const TRahmenData* frame) const;
    bool StandsWithSiblings(int row, const TRahmenData* frame, const TRahmenData* parentA,
                            const TRahmenData* parentB) const;
    // Source rows go in front, reversed; the source keeps empty slots.
    void AdoptRowsReversed(TArray& source);

    int FirstChildIndexPrevRow(int r, int p) const;
    int LastChildIndexNextRow(int r, int p) const;
    int ChildrenStartAfter(int r, int p) const;
    int ChildrenEndBefore(int r, int p) const;
    int NextRowChildrenStartAfter(int r, int p) const;
    int NextRowChildrenEndBefore(int r, int p) const;
    int FirstParentIndex(int row, const TRahmenData* frame) const;
    int LastParentIndex(int row, const TRahmenData* frame) const;
    int ParentsStartFrom(int r, int p) const;
    int ParentsEndUpTo(int r, int p) const;
    int ParentIndexOfPerson(int row, const TPerson* person) const;

private:
    // Frame positions, stamped into the frames after the row changed: the
    // layouts ask them for every frame of rows thousands long.
    struct RowIndex {
        std::uint64_t builtFor = 0;
    };
    FrameList* RowList(int row) const;
    FrameList& EnsureRow(int row);
    void Changed(int row);
    const RowIndex* Index(int row) const;
    int ExtremeChildIndex(const TRahmenData* frame, int childRow, bool smallest) const;
    // The extreme position of frame's children in the row of that version (after Index).
    static int ExtremePosition(const TRahmenData* frame, std::uint64_t childVersion, bool smallest);
    // Position of frame in the row of that version, after Index(row); -1 when it stands elsewhere.
    static int PositionAt(std::uint64_t version, const TRahmenData* frame) {
        return frame && frame->IndexStamp == version ? frame->IndexPosition : -1;
    }

    std::vector<std::unique_ptr<FrameList>> rows_;
    std::vector<std::uint64_t> versions_;
    mutable std::vector<RowIndex> index_;
};

// WorkNumber of every person shown = the number of its frames.
void CountFrameVisits(const TArray& grid);

// A grid with the owner of its frames: what a layout hands on.
struct FrameGrid {
    FrameArena frames;
    TArray grid;
};

// Text dump for tests and the driver: per row "row N:" then one line per frame,
// left to right: "  [pos] Name X=x P=... C=... M=... S=..." with links as
// row.position (or "-" for a frame in no row); namer gives the person's label.
std::string DumpGrid(const TArray& grid, std::string (*namer)(const TPerson*));
