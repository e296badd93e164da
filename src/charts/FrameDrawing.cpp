/*
 * Draws one person's frame on a chart page: the frame picture, the person's picture, the lines to
 * siblings, partners and parents, the selected text lines and, on a page chart, the
 * ancestor-number links. DrawChartFrame builds a Geometry from the run's scale and the male frame
 * picture's size, then runs the steps in a fixed order. The frame picture comes first because its
 * inner colour becomes the person picture's background and the text brush. ChartPictureStore keeps
 * each decoded picture once per page display list under a text key. The globals SiblingBarLevel,
 * CoupleBarLevel and ChartFrameFontSize carry state between calls and are reset or restored by the
 * code here.
 */
#include "charts/FrameDrawing.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>

#include "app/Settings.h"
#include "charts/ChartRounding.h"
#include "charts/FramePicture.h"
#include "charts/FrameText.h"
#include "model/Dates.h"
#include "model/Media.h"
#include "model/Person.h"
#include "model/PersonDates.h"
#include "model/PersonTexts.h"
#include "model/Relations.h"
#include "model/Relatives.h"
#include "platform/PageCanvas.h"
#include "platform/PictureReaders.h"
#include "platform/PictureTones.h"
#include "platform/RectFit.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"

// Levels are in the lambda units of Geometry::YP and YC. DrawChartFrame resets the first and
// recomputes the second on every call, so these starting values only apply before the first frame.
float SiblingBarLevel = 3 * LineClearance;
float CoupleBarLevel = 0.2f;

using charts::R;
using charts::T;

// Copies the global settings; any nonzero RahmenMitBilder switches pictures on.
FrameDrawOptions FrameDrawOptions::FromSettings() {
    FrameDrawOptions o;
    o.FrameDistance = PlatzZwischenRahmen;
    o.LineWidth = LinienDicke;
    o.WithPictures = RahmenMitBilder != 0;
    o.PictureTone = Tafelbilder;
    return o;
}

// The key is the picture object's address, so a frame picture shared by many frames on one page is
// kept once; a repeat call returns the stored index.
std::size_t ChartPictureStore::FramePicture(TPageCanvas& canvas, const TMyPicture& picture) {
    char key[32];
    std::snprintf(key, sizeof key, "frame %p", static_cast<const void*>(&picture));
    const long long found = Find(canvas.Page(), key);
    if (found >= 0) return static_cast<std::size_t>(found);
    const std::size_t index = canvas.Page().KeepPicture(picture.Graphic());
    Remember(canvas.Page(), key, index);
    return index;
}

// Cached per path and pixel side. A file that fails to play is cached too, so it is not replayed
// and gives nullptr on every later call.
const PlayedMetafile* ChartPictureStore::PersonMetafile(const std::string& path, int side) {
    auto [it, added] = personMetafiles_.try_emplace({path, side});
    if (added) {
        it->second = std::make_unique<PlayedMetafile>(PlayMetafileFile(path));
        // Kept for the run at the size it is shown, not the size the file claims.
        PlayedMetafile& played = *it->second;
        if (played.ok) {
            // Embedded bitmaps are reduced to the rectangle the metafile really takes inside the
            // square, not to its stated size.
            const EdgeRect fit = FittedRect(0, 0, side, side, played.width96, played.height96, true);
            ReduceMetafilePictures(played.list, fit.right - fit.left, fit.bottom - fit.top);
        }
    }
    return it->second->ok ? it->second.get() : nullptr;
}

// Sums the pixel counts of every embedded picture across all cached person metafiles.
std::size_t ChartPictureStore::PersonMetafilePixels() const {
    std::size_t pixels = 0;
    for (const auto& [key, played] : personMetafiles_)
        for (std::size_t i = 0; i < played->list.PictureCount(); ++i) pixels += played->list.Picture(i).Pixels.size();
    return pixels;
}

// Entries are keyed by the display list's identity plus the text key, so the same key on another
// page gives that page its own index; -1 means not kept yet.
long long ChartPictureStore::Find(const DisplayList& list, const std::string& key) const {
    const auto it = kept_.find({list.Identity(), key});
    return it == kept_.end() ? -1 : static_cast<long long>(it->second);
}

void ChartPictureStore::Remember(const DisplayList& list, const std::string& key, std::size_t index) {
    kept_[{list.Identity(), key}] = index;
}

namespace {

// Builds an opaque 0xAARRGGBB pixel from the colour's channels; pure red (R 255) gives 0xFFFF0000.
std::uint32_t PixelOf(TColor c) {
    return 0xFF000000u | static_cast<std::uint32_t>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
}

// The cast to unsigned char keeps bytes above 127 valid input for tolower.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A missing text becomes "", so callers can test *t and build strings without null checks.
const char* Text(const TPerson* person, int index) {
    const char* t = GetText(person, index);
    return t ? t : "";
}

const char* ExtraText(const TPerson* person, int index) {
    const char* t = GetExtraText(person, index);
    return t ? t : "";
}

// One call's geometry: the symbols of the frame drawing.
struct Geometry {
    // W and H are the frame picture's unscaled size, s the scale, w the scaled width and P the
    // frame distance factor.
    double W = 0, H = 0, s = 1, w = 0;
    float P = 1;
    int left = 0, top = 0;
    bool parentsBelow = true;

    // One level unit in pixels; YP and YC multiply lambda by this.
    double g() const { return W * s * P; }
    // Level lambda toward the parents' row and away from it.
    int YP(float lambda) const {
        // With parents below, the level is measured down from the frame's bottom edge, otherwise
        // up from its top edge. Example: W 100, H 150, s 0.5, P 1, top 1000, lambda 0.2 gives 1085
        // below or 990 above.
        return parentsBelow ? R((W * P * lambda + H) * s + top) : R(top - W * s * lambda * P);
    }
    // The mirror of YP: the side facing away from the parents' row, where couple bars and children
    // sit.
    int YC(float lambda) const {
        return parentsBelow ? R(top - W * s * lambda * P) : R((W * P * lambda + H) * s + top);
    }
    // The horizontal centre of a frame: its X plus half the scaled width.
    int Cx(const TRahmenData* f) const { return R(f->X + 0.5 * w); }
};

// The frame picture: a bitmap without its magenta, another picture stretched. Gives the inner colour.
TColor DrawFramePicture(ChartFrameRun& run, TPageCanvas& canvas, const Geometry& g, const TPerson* person) {
    // Sex 1 takes the female frame picture; every other value takes the male one.
    const TMyPicture& picture = GetPersonSex(person) == 1 ? run.female : run.male;
    const double wp = picture.GetWidth(), hp = picture.GetHeight();
    // A metafile frame is played at the scaled size, and its inner colour is read from the middle
    // of the drawing.
    if (const DisplayList* drawing = picture.Metafile()) {
        char key[32];
        std::snprintf(key, sizeof key, "frame %p", static_cast<const void*>(&picture));
        DrawListInto(canvas.Page(), *drawing, g.left, g.top, R(wp * g.s + g.left), R(hp * g.s + g.top),
                     run.pictures.MetafilePictures(canvas.Page(), key));
        return MetafileCentreColour(*drawing);
    }
    const std::size_t index = run.pictures.FramePicture(canvas, picture);
    const TPicture& graphic = picture.Graphic();
    TColor inner = FrameTransparentColor;
    if (picture.IsBitmap()) {
        // Bitmaps are copied with FrameTransparentColor left out; when the picture is empty, that
        // colour is also returned as the inner colour.
        canvas.BrushCopyKept(g.left, g.top, T(wp * g.s + g.left), T(hp * g.s + g.top), index, FrameTransparentColor);
        // The fixed height may exceed the pixels: the centre stays inside them.
        if (!picture.Empty())
            inner = picture.PixelColor(std::min(picture.GetWidth() / 2, graphic.Width - 1),
                                       std::min(picture.GetHeight() / 2, graphic.Height - 1));
    } else {
        // Non-bitmap graphics are stretched into the same scaled rectangle as bitmaps.
        canvas.StretchDrawKept(g.left, g.top, R(wp * g.s + g.left), R(hp * g.s + g.top), index);
        if (!picture.Empty()) inner = picture.PixelColor(graphic.Width / 2, graphic.Height / 2);
    }
    return inner;
}

// The person's first picture in the square above the text area; any failure leaves it out.
void DrawPersonPicture(ChartFrameRun& run, TPageCanvas& canvas, const Geometry& g, const TPerson* person,
                       TColor inner) {
    // Returns without drawing when pictures are off or the person has none; only the first picture
    // is used.
    if (!run.options.WithPictures || CountPictures(person) < 1) return;
    const std::string path = GetMediaFullPath(person, IndexOfNthPicture(person, 0));
    if (path.empty()) return;
    const ChartState& chart = run.chart;
    // The square's side a is the frame's inner width between the margins, and it sits directly
    // above the top text margin. Example: W 100, margins 10 and 10, top margin 90, s 1 gives a 80
    // and a square from left+10, top+10 to left+90, top+90.
    const double a = g.W - chart.FrameMarginLeft - chart.FrameMarginRight;
    const double side = a * g.s;
    if (side <= 0) return;
    const int l = T(g.left + chart.FrameMarginLeft * g.s), t = T(g.top + (chart.FrameMarginTop - a) * g.s);
    const int r = T(g.left + (chart.FrameMarginLeft + a) * g.s), b = T(g.top + chart.FrameMarginTop * g.s);

    if (IsMetafileFile(path)) {
        // Drawn as it is, scaled to the square keeping its proportions.
        const PlayedMetafile* played = run.pictures.PersonMetafile(path, std::max(r - l, b - t));
        if (!played) return;
        const EdgeRect fit = FittedRect(l, t, r, b, played->width96, played->height96, true);
        DrawListInto(canvas.Page(), played->list, fit.left, fit.top, fit.right, fit.bottom,
                     run.pictures.MetafilePictures(canvas.Page(), "person " + path));
        return;
    }
    char colour[16];
    std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(inner));
    // The key holds the inner colour because PNG transparency is mixed with it; the same file in
    // frames of different colours is kept once per colour.
    const std::string key = "person " + std::string(colour) + " " + path;
    long long index = run.pictures.Find(canvas.Page(), key);
    if (index < 0) {
        PictureOptions box;
        // Decoding is bounded by the square's side plus one pixel, and never by less than 1.
        box.boxWidth = box.boxHeight = std::max(1, T(side) + 1);
        DecodedPicture decoded = DecodePictureFile(path, box);
        if (!decoded.ok() || decoded.width <= 0 || decoded.height <= 0) return;
        TMyPicture picture;
        picture.Graphic() = TPicture{decoded.width, decoded.height, std::move(decoded.pixels)};
        std::vector<std::uint32_t>& px = picture.Graphic().Pixels.Write();
        const bool png = Lower(path).ends_with(".png");
        if (png) {
            // Transparent parts take the frame's inner colour.
            const std::uint32_t under = PixelOf(inner);
            // Each pixel that is not fully opaque is mixed channel by channel with rounding and
            // made opaque. Example: alpha 128, foreground 255, background 0 gives (32640 + 127) /
            // 255 = 128.
            for (std::uint32_t& p : px) {
                const std::uint32_t alpha = p >> 24;
                if (alpha == 0xFF) continue;
                std::uint32_t mixed = 0xFF000000u;
                for (int shift = 0; shift <= 16; shift += 8) {
                    const std::uint32_t fg = (p >> shift) & 0xFF, bg = (under >> shift) & 0xFF;
                    mixed |= ((fg * alpha + bg * (255 - alpha) + 127) / 255) << shift;
                }
                p = mixed;
            }
        }
        // Tone 1 turns the pixels grey and tone 2 sepia; any other value keeps the colours.
        if (run.options.PictureTone == 1) GrayscalePixels(px.data(), px.size());
        if (run.options.PictureTone == 2) SepiaPixels(px.data(), px.size());
        // A GIF with transparency keeps its decoded size; every other picture is only shrunk to
        // fit the square.
        const bool transparentGif = decoded.format == PictureFormat::Gif && decoded.hasAlpha;
        if (!transparentGif) {
            const double pw = picture.Graphic().Width, ph = picture.Graphic().Height;
            // Example: 2000 x 1 in a 50-pixel square gives k 0.025 and a 50 x 1 picture.
            const double k = std::min(side / pw, side / ph);
            // Shrink only; a side never becomes 0 (a 2,000 x 1 picture in a small square).
            if (k < 1.0) picture.Resize(std::max(1, T(pw * k)), std::max(1, T(ph * k)));
        }
        // The pixels move into the page's picture list, and the index is remembered under the
        // colour-and-path key.
        index = static_cast<long long>(canvas.Page().KeepPicture(std::move(picture.Graphic())));
        run.pictures.Remember(canvas.Page(), key, static_cast<std::size_t>(index));
    }
    const TPicture& kept = canvas.Page().Picture(static_cast<std::size_t>(index));
    // Drawn centred in the square with its proportions kept, at whatever size it was kept.
    const EdgeRect fit = FittedRect(l, t, r, b, kept.Width, kept.Height, true);
    canvas.StretchDrawKept(fit.left, fit.top, fit.right, fit.bottom, static_cast<std::size_t>(index));
}

// Positions of two frames in a row, ordered, and whether a frame between them
// has links of the kind asked; false when either stands elsewhere.
struct Between {
    // Positions in the grid row, with i no greater than j after LinkedBetween.
    int i = -1, j = -1;
    bool linked = false;
    bool valid() const { return i >= 0 && j >= 0; }
};

Between LinkedBetween(const TArray* grid, int row, const TRahmenData* a, const TRahmenData* b, bool parents) {
    Between r;
    // Without a grid or with a row below 1, the result stays invalid.
    if (!grid || row < 1) return r;
    r.i = grid->IndexOfFrame(row, a);
    r.j = grid->IndexOfFrame(row, b);
    if (!r.valid()) return r;
    if (r.i > r.j) std::swap(r.i, r.j);
    // Only the frames strictly between the two are checked, and the scan stops at the first linked
    // one.
    for (int t = r.i + 1; t < r.j && !r.linked; ++t) {
        const TRahmenData* f = grid->GetFrame(row, t);
        if (!f) continue;
        r.linked = parents ? !f->Parents.empty() : (!f->Partners.empty() || !f->Children.empty());
    }
    return r;
}

void SiblingBars(const Geometry& g, TPageCanvas& canvas, const TArray* grid, TRahmenData& frame) {
    // Sibling bars are drawn only from a frame that shows no parents.
    if (!frame.Parents.empty()) return;
    for (TRahmenData* s : frame.Siblings) {
        // Skips siblings without a positive work number, in another row, or shown with parents.
        if (!s || !s->Person || s->Person->WorkNumber <= 0 || s->Row != frame.Row || !s->Parents.empty()) continue;
        const Between between = LinkedBetween(grid, frame.Row, &frame, s, true);
        // A frame between them with parents would have its lines crossed, so no bar is drawn then.
        if (!between.valid() || between.linked) continue;
        // Only the left sibling draws, so each pair gets one bar.
        if (!(frame.X < s->X)) continue;
        // A bracket from just beyond this frame to the sibling bar level, across, and back to the
        // sibling.
        canvas.MoveTo(g.Cx(&frame), g.YP(LineClearance));
        canvas.LineTo(g.Cx(&frame), g.YP(SiblingBarLevel));
        canvas.LineTo(g.Cx(s), g.YP(SiblingBarLevel));
        canvas.LineTo(g.Cx(s), g.YP(LineClearance));
    }
}

void PartnerLines(ChartFrameRun& run, const Geometry& g, TPageCanvas& canvas, const TArray* grid,
                  TRahmenData& frame) {
    const ChartState& chart = run.chart;
    for (std::size_t k = 0; k < frame.Partners.size(); ++k) {
        TRahmenData* q = frame.Partners[k];
        // Partners marked as already drawn are skipped, so each couple is drawn once by whichever
        // partner comes first.
        if (!q || q->Mark != 0 || !q->Person || q->Person->WorkNumber <= 0) continue;
        const Between between = LinkedBetween(grid, frame.Row, &frame, q, false);
        if (!between.valid()) continue;
        const int distance = between.j - between.i;
        // Partners that are not neighbours, with a linked frame between them, get a line at
        // mid-height instead of a bar.
        if (distance != 1 && between.linked) {
            const int m = std::max(static_cast<int>(k), distance) - 2;
            // Even m offsets downward, odd m upward, in sixteenths of the frame height. Example: k
            // 0 and distance 3 give m 1, step -1/16, so y sits at 0.4375 of the height.
            const double step = m % 2 == 0 ? (m / 2) / 16.0 : -((m + 1) / 2) / 16.0;
            const int y = R(g.top + g.H * g.s * (0.5 + step));
            // The line is drawn only in the gaps between neighbouring frames, from each right edge
            // to the next left edge, so it never crosses a frame.
            for (int t = between.i; t < between.j; ++t) {
                const TRahmenData* a = grid->GetFrame(frame.Row, t);
                const TRahmenData* b = grid->GetFrame(frame.Row, t + 1);
                if (!a || !b) continue;
                canvas.MoveTo(R(a->X + g.w), y);
                canvas.LineTo(R(b->X), y);
            }
            continue;
        }
        const int p = IndexOfPartner(frame.Person, q->Person);
        if (p >= 0) {
            const char* date = GetMarriageDate(frame.Person, p);
            const std::string text = FormatMarriageDateLine(chart, date ? date : "");
            // ChartFrameFontSize is global; it may be shrunk for this text and is restored after
            // it.
            const int kept = ChartFrameFontSize;
            if (!text.empty()) {
                canvas.Font.Name = chart.FrameFont;
                canvas.Font.Size = 100;
                // Measured at size 100 against the longer of this line and a full-date sample
                // line, so couple texts shrink by the same rule.
                const int tw = std::max(canvas.TextWidth(DecodeStoredText(text)),
                                        canvas.TextWidth(DecodeStoredText(FullDateMarriageLine(chart))));
                if (tw > 0) {
                    // Scales 100 so the wider line fits the width between the legs; the size is
                    // only ever reduced, and never below 1.
                    const int f = R((g.W * (1.1 - 2 * CoupleLegInset) + 0.5) * 100 * g.s / tw);
                    if (f < ChartFrameFontSize) ChartFrameFontSize = std::max(1, f);
                }
                canvas.Font.Size = ChartFrameFontSize;
                const int th = canvas.TextHeight();
                // The text sits outside the frame on the children's side, one clearance beyond the
                // edge, ending where the couple bar runs.
                const int textTop = g.parentsBelow ? R(g.top - th - g.W * g.s * g.P * LineClearance)
                                                   : R((g.W * g.P * LineClearance + g.H) * g.s + g.top);
                // Starts at this frame's leg, and its width is the distance to the partner minus
                // both leg insets.
                DrawFrameTextLine(chart, canvas, T(g.left + g.W * g.s * (0.5 + CoupleLegInset)), textTop,
                                  T((q->X - frame.X) - (2 * g.W * CoupleLegInset + 0.5) * g.s), 0, 0, text);
            }
            ChartFrameFontSize = kept;
        }
        // The legs are set in from the centres toward each other. Example: w 100 and an inset of
        // 0.1 give X+55 on the left frame and X+45 on the right.
        const bool frameLeft = frame.X < q->X;
        const auto leg = [&](const TRahmenData* f, bool isLeft) {
            return R(f->X + g.w * (isLeft ? 1 + CoupleLegInset : 1 - CoupleLegInset) * 0.5);
        };
        // A U shape on the side away from the parents: out to the couple bar level, across, and
        // back.
        canvas.MoveTo(leg(&frame, frameLeft), g.YC(LineClearance));
        canvas.LineTo(leg(&frame, frameLeft), g.YC(CoupleBarLevel));
        canvas.LineTo(leg(q, !frameLeft), g.YC(CoupleBarLevel));
        canvas.LineTo(leg(q, !frameLeft), g.YC(LineClearance));
    }
}

// Smallest and largest X over the child frames that pass; an X below 1 counts as 0 for the smallest.
struct Span {
    bool any = false;
    long long lo = 0, hi = 0;
    // With no child, or all at one X, there is no bar to draw.
    bool Empty() const { return !any || lo == hi; }
    void Add(const TRahmenData* f) {
        // The smallest X treats an X below 1 as 0, while the largest uses the raw X.
        const long long x = f->X < 1 ? 0 : f->X;
        if (!any) {
            lo = hi = x;
            any = true;
            return;
        }
        lo = std::min(lo, x);
        hi = std::max<long long>(hi, f->X);
    }
};

// Null children are skipped; pass chooses which children count.
template <typename Pred> Span SpanOf(const FrameList& children, Pred pass) {
    Span span;
    for (const TRahmenData* c : children)
        if (c && pass(c)) span.Add(c);
    return span;
}

bool Contains(const FrameList& list, const TRahmenData* f) { return std::find(list.begin(), list.end(), f) != list.end(); }

// A line from the pen to (x, y) as right-angled steps: across at the level
// crossY where the two ends do not line up, never a diagonal. A pixel of
// rounding between them is no step.
void StepTo(TPageCanvas& canvas, int x, int y, int crossY) {
    // Example: pen at (100, 500), target (300, 200) and crossY 350 draw to (100, 350), then (300,
    // 350), then (300, 200).
    const TPoint from = canvas.PenPos();
    if (std::abs(from.x - x) > 1 && from.y != y) {
        canvas.LineTo(from.x, crossY);
        canvas.LineTo(x, crossY);
    }
    canvas.LineTo(x, y);
}

bool Drawable(const TRahmenData* parent, const TRahmenData& frame) {
    // A parent frame is drawn to only when it has a person other than the frame's own and is not
    // in row 0.
    return parent && parent->Person && parent->Person != frame.Person && parent->Row != 0;
}

void ParentLines(const Geometry& g, TPageCanvas& canvas, const TArray* grid, TRahmenData& frame) {
    TRahmenData* p1 = frame.Parents.size() > 0 ? frame.Parents[0] : nullptr;
    TRahmenData* p2 = frame.Parents.size() > 1 ? frame.Parents[1] : nullptr;
    // The frame's own centre, which every parent line starts from.
    const int c = R(g.left + 0.5 * g.w);
    // The midpoint of two frames' centres.
    const auto between = [&](const TRahmenData* a, const TRahmenData* b) {
        return R((g.w + a->X + b->X) * 0.5);
    };
    const auto spanMiddle = [&](const Span& s) { return R((g.w + static_cast<double>(s.lo + s.hi)) * 0.5); };
    // Up to the parents' level, stepping across halfway between the children's bar and the parents' bar.
    const int crossY = g.YP((SiblingBarLevel + 1 - CoupleBarLevel) * 0.5f);
    const auto upTo = [&](int x) { StepTo(canvas, x, g.YP(1 - CoupleBarLevel), crossY); };
    // A lone parent's line: a junction over the children's span, then down to the parent.
    const auto loneParent = [&](const TRahmenData* parent, bool withSpan) {
        if (withSpan) {
            const Span span = SpanOf(parent->Children, [](const TRahmenData* ch) { return ch->Parents.size() < 2; });
            if (!span.Empty()) {
                const int cx = g.Cx(parent);
                canvas.LineTo(span.lo < cx && cx < span.hi ? cx : spanMiddle(span), g.YP(SiblingBarLevel));
            }
        }
        upTo(g.Cx(parent));
        // The line ends at level 1 - LineClearance, one clearance short of the parent's row.
        canvas.LineTo(g.Cx(parent), g.YP(1 - LineClearance));
    };
    if (Drawable(p1, frame)) {
        // The first parent's part starts with a drop from the frame to the sibling bar.
        canvas.MoveTo(c, g.YP(LineClearance));
        canvas.LineTo(c, g.YP(SiblingBarLevel));
        if (p2 && p2->Person) {
            // With at least two shared children, the sibling bar spans them, reaching the couple's
            // midpoint if it lies inside the span.
            if (CountChildrenWith(p1->Person, p2->Person) >= 2) {
                const Span span = SpanOf(p1->Children, [&](const TRahmenData* ch) { return Contains(p2->Children, ch); });
                if (!span.Empty()) {
                    const int mid = T((p1->X + p2->X) * 0.5 + 0.5);
                    canvas.LineTo(span.lo < mid && mid < span.hi ? between(p1, p2) : spanMiddle(span),
                                  g.YP(SiblingBarLevel));
                }
            }
            const Between b = LinkedBetween(grid, p1->Row, p1, p2, false);
            // When the parents are apart with linked frames between them, the line goes into the
            // second parent's frame rather than to the couple's midpoint.
            if (b.valid() && b.j - b.i != 1 && b.linked) {
                upTo(g.Cx(p2));
                canvas.LineTo(g.Cx(p2), g.YP(1 - LineClearance));
            } else {
                upTo(between(p1, p2));
            }
        } else {
            // A lone first parent gets a children's bar when the person counts two parents or this
            // parent has two or more children.
            loneParent(p1, CountParents(frame.Person) == 2 || CountChildrenWith(p1->Person, nullptr) >= 2);
        }
    }
    if (Drawable(p2, frame)) {
        // The second parent's part only adds to the sibling bar; when the couple's midpoint lies
        // inside the span, the pen just moves there.
        canvas.MoveTo(c, g.YP(SiblingBarLevel));
        if (p1 && p1->Person) {
            if (p2->Children.size() >= 2) {
                const Span span = SpanOf(p2->Children, [&](const TRahmenData* ch) {
                    return ch->Person && IndexOfChildWith(p2->Person, ch->Person, p1->Person) >= 0;
                });
                if (!span.Empty()) {
                    const int mid = T((p1->X + p2->X) * 0.5 + 0.5);
                    if (span.lo < mid && mid < span.hi)
                        canvas.MoveTo(between(p1, p2), g.YP(SiblingBarLevel));
                    else
                        canvas.LineTo(spanMiddle(span), g.YP(SiblingBarLevel));
                }
            }
        } else if (!p1) {
            // Reached only when there is no first parent frame at all; a first parent frame
            // without a person draws nothing here.
            loneParent(p2, p2->Children.size() >= 2);
        }
    }
}

void PageChartLines(ChartFrameRun& run, const Geometry& frameGeometry, TPageCanvas& canvas, const TPerson* person,
                    std::int64_t number) {
    // Runs only for a positive ancestor number on a page chart.
    if (number <= 0 || !run.pageChart) return;
    const ChartState& chart = run.chart;
    const PageChartPlace& place = *run.pageChart;
    Geometry g = frameGeometry;
    // The horizontal gap is a tenth of the frame width, rounded; the vertical gap is W times P.
    const double gap = R(g.W * 0.1), vgap = R(g.W * g.P);
    const auto frameX = [&](std::int64_t a) {
        // Page positions are clamped into the 32-bit range the canvas uses.
        return charts::Clamp32(PageChartFrameX(place.page, place.generations, a, g.W, gap, g.s));
    };
    const auto frameY = [&](std::int64_t a) {
        return charts::Clamp32(PageChartFrameY(place.page, place.generations, a, g.H, vgap, g.s) +
                               chart.PageTitleHeight);
    };
    // Keeps the low 32 bits of the ancestor number as a signed value.
    const std::int32_t n = static_cast<std::int32_t>(static_cast<std::uint32_t>(number & 0xFFFFFFFF));
    g.left = frameX(n);
    g.top = frameY(n);

    int partnerEntry = -1;
    // Takes the first partner that has a nonzero work number.
    for (int i = 0; i < GetPartnerCount(person) && partnerEntry < 0; ++i) {
        const TPerson* q = GetPartner(person, i);
        if (q && q->WorkNumber != 0) partnerEntry = i;
    }
    const bool partner = partnerEntry >= 0;
    bool coupleByChild = false;
    if (!partner) {
        // Without such a partner, a couple is still assumed when the child numbered n/2 has both a
        // father and a mother on the chart.
        for (int i = 0; i < GetChildCount(person) && !coupleByChild; ++i) {
            const TPerson* child = GetChild(person, i);
            if (!child || static_cast<std::int32_t>(child->WorkNumber) != n / 2) continue;
            const TPerson* f = GetFather(child);
            const TPerson* m = GetMother(child);
            const auto onChart = [&](const TPerson* x) { return x && (x == person || x->WorkNumber != 0); };
            coupleByChild = onChart(f) && onChart(m);
        }
    }
    // The level one clearance above the frame, and the couple bar level above it.
    const double lowY = g.top - g.W * g.s * LineClearance * g.P;
    const double barY = g.top - g.W * g.s * CoupleBarLevel * g.P;
    // An even number draws the couple bracket to the frame one gap to its right, along with the
    // marriage text.
    if (n % 2 == 0 && (partner || coupleByChild)) {
        const int kept = ChartFrameFontSize;
        std::string text;
        if (partner) {
            const char* date = GetMarriageDate(person, partnerEntry);
            text = FormatMarriageDateLine(chart, date ? date : "");
            if (!text.empty()) {
                canvas.Font.Name = chart.FrameFont;
                canvas.Font.Size = 100;
                const int tw = std::max(canvas.TextWidth(DecodeStoredText(text)),
                                        canvas.TextWidth(DecodeStoredText(FullDateMarriageLine(chart))));
                if (tw > 0) {
                    // Here the text is fitted to the plain frame width, with no leg inset.
                    const int f = T(g.W * 100 * g.s / tw);
                    if (f < ChartFrameFontSize) ChartFrameFontSize = std::max(1, f);
                }
                canvas.Font.Size = ChartFrameFontSize;
            }
        }
        canvas.Pen = TPen{clBlack, run.options.LineWidth, TPenStyle::Solid};
        const int xc = T(g.left + 0.5 * g.w);
        const int xm = T((g.W + gap) * g.s + xc);
        canvas.MoveTo(xc, R(lowY));
        canvas.LineTo(xc, R(barY));
        canvas.LineTo(xm, R(barY));
        canvas.LineTo(xm, R(lowY));
        if (partner && !text.empty()) {
            const int th = canvas.TextHeight();
            DrawFrameTextLine(chart, canvas, xc, R(g.top - th - g.W * g.s * g.P * LineClearance), T((g.W + gap) * g.s),
                              th, 0, text);
        }
        ChartFrameFontSize = kept;
    }
    if (n >= 2) {
        canvas.Pen = TPen{clBlack, run.options.LineWidth, TPenStyle::Solid};
        const int cl = frameX(n / 2), ct = frameY(n / 2);
        // Just beyond the lower edge of the child frame numbered n/2, at its centre.
        const TPoint target{R(cl + 0.5 * g.w), R((g.W * g.P * LineClearance + g.H) * g.s + ct)};
        if (partner || coupleByChild) {
            // The odd member of a couple draws no child line; the even one draws it from the
            // middle of the gap between their frames.
            if (n % 2 != 0) return;
            canvas.MoveTo(R(g.w + g.left + gap * g.s * 0.5), R(barY));
        } else {
            // A single ancestor first drops from its own centre to the bar level.
            const int x = R(g.left + 0.5 * g.w);
            canvas.MoveTo(x, R(lowY));
            canvas.LineTo(x, R(barY));
        }
        // Across halfway between the couple's bar and the child's frame.
        StepTo(canvas, target.x, target.y, (R(barY) + target.y) / 2);
    }
}

// The date rule of the birth and death lines.
std::string DateLine(const ChartState& chart, const char* mainDate, const char* churchDate, const std::string& mainSymbol,
                     const std::string& churchSymbol, bool mayBeUnknown) {
    std::string text, symbol;
    // With the year-only option, only the year of the date is shown.
    const auto year = [&](const char* d) { return chart.NurJahreszahlen ? ExtractYearText(d) : std::string(d); };
    // The church date, with its symbol, replaces an empty main date only when the option is on.
    // Example: main "", church date 1850 shows the baptised symbol and the year.
    if (chart.AlternativKirchdatum && !*mainDate && *churchDate) {
        text = year(churchDate);
        symbol = churchSymbol;
    } else {
        text = year(mainDate);
        symbol = mainSymbol;
    }
    if (!text.empty() && !symbol.empty()) text = symbol + " " + text;
    // An empty date becomes "..." after the main symbol, but only where mayBeUnknown allows it, as
    // for a person who is not living.
    if (text.empty() && chart.UnbekanntesDatum && mayBeUnknown)
        text = mainSymbol + (mainSymbol.empty() ? "" : " ") + "...";
    return text;
}

bool Selected(const ChartState& chart, int code) {
    return std::find(chart.SelectedDataItems.begin(), chart.SelectedDataItems.end(), code) !=
           chart.SelectedDataItems.end();
}

std::string PlaceLine(const ChartState& chart, int dateCode, const char* mainPlace, const char* churchPlace,
                      const char* mainDate) {
    std::string text = mainPlace;
    if (chart.AlternativKirchdatum && *churchPlace) {
        const bool dateShown = Selected(chart, dateCode);
        // The church place replaces the main place when the date item is shown but the main date
        // is empty, or when it is not shown and the main place is empty.
        if ((dateShown && !*mainDate) || (!dateShown && !*mainPlace)) text = churchPlace;
    }
    // Shortening is applied before blanks are trimmed.
    if (!text.empty() && chart.OrtstexteKuerzen) text = MainPlaceName(text);
    return TrimBlanks(text);
}

// Returns a person's 1-based position in the repeated list if present; the third entry gives 3.
int FrameNumber(ChartState& chart, TPerson* person, std::int64_t ancestorNumber) {
    auto& list = chart.RepeatedPersonList;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == person) return static_cast<int>(i + 1);
    // A person is added only with a work number of at least 2 and ancestor number 0; every other
    // case gives 0, meaning no number.
    if (person && person->WorkNumber >= 2 && ancestorNumber == 0) {
        list.emplace_back(person);
        return static_cast<int>(list.size());
    }
    return 0;
}

void TextLines(ChartState& chart, TPageCanvas& canvas, const Geometry& g, TPerson* person, int number) {
    if (!person) return;
    // The text area is the frame inside all four margins, scaled.
    const int tl = T(g.left + chart.FrameMarginLeft * g.s), tt = T(g.top + chart.FrameMarginTop * g.s);
    const int tw = T((g.W - chart.FrameMarginLeft - chart.FrameMarginRight) * g.s);
    const int th = T((g.H - chart.FrameMarginTop - chart.FrameMarginBottom) * g.s);
    // The line index is the item's position in the selection, so a skipped item leaves its line
    // blank.
    const auto line = [&](int l, const std::string& text) {
        DrawFrameTextLineNumbered(chart, canvas, tl, tt, tw, th, l, text, number);
    };
    const auto bold = [&](bool on) {
        // Only the bold bit is toggled; other style bits stay as they are.
        canvas.Font.Style = static_cast<std::uint8_t>(on ? (canvas.Font.Style | fsBold) : (canvas.Font.Style & ~fsBold));
    };
    // The symbols for born, baptised, died and buried come from fixed entries of
    // TextModuleStrings.
    const std::string& born = TextModuleStrings[0];
    const std::string& baptised = TextModuleStrings[1];
    const std::string& died = TextModuleStrings[4];
    const std::string& buried = TextModuleStrings[5];
    for (std::size_t i = 0; i < chart.SelectedDataItems.size(); ++i) {
        const int l = static_cast<int>(i);
        switch (chart.SelectedDataItems[i]) {
        // The surname, in bold, or "..." when it is empty.
        case 101: {
            bold(true);
            const std::string name = Text(person, 0);
            line(l, name.empty() ? "..." : name);
            bold(false);
            break;
        }
        case 102: {
            bold(true);
            // Given names: "..." when empty, the call name when only the first given name is
            // wanted, otherwise the full name line.
            const std::string given = Text(person, 1);
            if (given.empty())
                line(l, "...");
            else if (chart.NurErsterVorname)
                line(l, GetCallName(given));
            else
                DrawFrameNameLine(chart, canvas, tl, tt, tw, th, l, given, number);
            bold(false);
            break;
        }
        // Birth date with baptism as the church alternative; an unknown date may always show
        // "...".
        case 103: line(l, DateLine(chart, Text(person, 2), ExtraText(person, 1), born, baptised, true)); break;
        case 104: line(l, PlaceLine(chart, 103, Text(person, 3), ExtraText(person, 3), Text(person, 2))); break;
        case 105:
            if (*Text(person, 4)) line(l, Text(person, 4));
            break;
        case 113:
            // Death date with burial as the alternative; "..." appears only for a person who is
            // not living.
            line(l, DateLine(chart, Text(person, 27), ExtraText(person, 8), died, buried, !IsLiving(person)));
            break;
        case 114: line(l, PlaceLine(chart, 113, Text(person, 28), ExtraText(person, 9), Text(person, 27))); break;
        case 115: line(l, ExtraText(person, 0)); break;
        default: break;
        }
    }
}

} // namespace

void DrawChartFrame(ChartFrameRun& run, TPageCanvas& canvas, int left, std::int64_t ancestorNumber,
                    bool inAncestorGrid, bool parentsBelow, TRahmenData& frame, int top) {
    ChartState& chart = run.chart;
    Geometry g;
    // Both frame kinds are sized from the male frame picture.
    g.W = run.male.GetWidth();
    g.H = run.male.GetHeight();
    g.s = run.scale;
    g.w = g.W * g.s;
    g.P = run.options.FrameDistance;
    g.left = left;
    g.top = top;
    g.parentsBelow = parentsBelow;
    // The grid is only used to look up row positions for the line checks.
    const TArray* grid = inAncestorGrid ? run.ancestorGrid : run.descendantGrid;
    TPerson* person = frame.Person;

    canvas.Font.Name = chart.FrameFont;
    canvas.Font.Size = ChartFrameFontSize;
    // The sibling level is reset here because it is global.
    SiblingBarLevel = 3 * LineClearance;
    const int th = canvas.TextHeight();
    // Puts the couple bar exactly at the far edge of the marriage text, which sits the text height
    // plus one clearance from the frame. Example: th 20 and g() 50 give 0.4 plus LineClearance.
    CoupleBarLevel = g.g() > 0 ? static_cast<float>(th / g.g()) + LineClearance : LineClearance;
    // A clear brush keeps the pictures and lines from filling a background.
    canvas.Brush.Style = TBrushStyle::Clear;

    // The person picture needs the inner colour, so the frame picture must be drawn first.
    const TColor inner = DrawFramePicture(run, canvas, g, person);
    DrawPersonPicture(run, canvas, g, person, inner);

    canvas.Pen = TPen{clBlack, run.options.LineWidth, TPenStyle::Solid};
    SiblingBars(g, canvas, grid, frame);
    PartnerLines(run, g, canvas, grid, frame);

    // The mark is set only after PartnerLines, so a partner drawn later finds it and skips the
    // couple.
    frame.Mark = 1;
    // Text is drawn with the frame's inner colour as the brush colour.
    canvas.Brush.Color = inner;
    const int number = FrameNumber(chart, person, ancestorNumber);
    canvas.Font.Name = chart.FrameFont;
    TextLines(chart, canvas, g, person, number);

    // The parent lines use the pen set before the sibling bars; PageChartLines sets its own pen.
    ParentLines(g, canvas, grid, frame);
    PageChartLines(run, g, canvas, person, ancestorNumber);
}
