#include "qvcontent/GlyphShapes.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <string_view>

namespace qv::tools {

namespace {

struct Pixel {
    int X = 0, Y = 0;
};

struct Mark {
    std::vector<Pixel> Pixels;
    int MinX = INT_MAX, MinY = INT_MAX, MaxX = INT_MIN, MaxY = INT_MIN;

    void Add(Pixel p) {
        Pixels.push_back(p);
        MinX = std::min(MinX, p.X), MaxX = std::max(MaxX, p.X);
        MinY = std::min(MinY, p.Y), MaxY = std::max(MaxY, p.Y);
    }
    int Width() const { return Pixels.empty() ? 0 : MaxX - MinX + 1; }
    int Height() const { return Pixels.empty() ? 0 : MaxY - MinY + 1; }
};

// The glyph's separate marks (pixels touching at an edge or, with `corners`, a corner belong together), top mark
// first.
std::vector<Mark> Marks(const GlyphInk& g, bool corners = true) {
    std::vector<bool> seen(g.Ink.size(), false);
    std::vector<Mark> marks;
    for (int y = 0; y < g.Height; ++y)
        for (int x = 0; x < g.Width; ++x) {
            if (!g.At(x, y) || seen[size_t(y) * size_t(g.Width) + size_t(x)]) continue;
            Mark mark;
            std::vector<Pixel> open{{x, y}};
            seen[size_t(y) * size_t(g.Width) + size_t(x)] = true;
            while (!open.empty()) {
                const Pixel p = open.back();
                open.pop_back();
                mark.Add(p);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = p.X + dx, ny = p.Y + dy;
                        if (!corners && dx != 0 && dy != 0) continue;
                        if (!g.At(nx, ny) || seen[size_t(ny) * size_t(g.Width) + size_t(nx)]) continue;
                        seen[size_t(ny) * size_t(g.Width) + size_t(nx)] = true;
                        open.push_back({nx, ny});
                    }
            }
            marks.push_back(std::move(mark));
        }
    std::stable_sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.MinY < b.MinY; });
    return marks;
}

std::string Box(const Mark& m) { return std::to_string(m.Width()) + "x" + std::to_string(m.Height()); }

// A dot is solid and square: a "+" or a ring is not.
std::string DotFault(const Mark& m) {
    if (m.Pixels.size() != size_t(m.Width()) * size_t(m.Height()))
        return "its ink is " + std::to_string(m.Pixels.size()) + " pixels in a " + Box(m) + " box, not a solid dot";
    if (m.Width() != m.Height()) return "its dot is " + Box(m) + ", not square";
    return {};
}

std::string RestFault(const Mark& m, int baseline) {
    if (m.MaxY >= baseline) return "its dot reaches below the baseline";
    if (m.MaxY < baseline - 1) return "its dot stands above the baseline";
    return {};
}

// A comma's head is a dot resting on the baseline; its tail hangs below, no wider than the dot, and ends left of
// the dot's right edge (a tail straight down or to the right reads as a dot with a stroke, or a reversed comma).
std::string CommaFault(const Mark& m, int baseline, Mark* headOut = nullptr) {
    Mark head, tail;
    for (Pixel p : m.Pixels) (p.Y < baseline ? head : tail).Add(p);
    if (head.Pixels.empty()) return "it has no dot above the baseline";
    if (std::string fault = DotFault(head); !fault.empty()) return fault;
    if (std::string fault = RestFault(head, baseline); !fault.empty()) return fault;
    if (tail.Pixels.empty()) return "it has no tail below the baseline";
    std::map<int, Mark> rows;
    for (Pixel p : tail.Pixels) rows[p.Y].Add(p);
    for (const auto& [y, row] : rows)
        if (row.Width() > head.Width()) return "its tail is wider than its dot";
    if (rows.rbegin()->second.MinX >= head.MaxX) return "its tail does not end left of its dot's right edge";
    if (headOut) *headOut = head;
    return {};
}

std::string Count(size_t marks) {
    if (marks == 0) return "it has no ink";
    return marks == 1 ? "it has one mark" : "it has " + std::to_string(marks) + " separate marks";
}

}  // namespace

GlyphInk InkOf(int width, int height, int baseline, std::span<const uint8_t> coverage) {
    GlyphInk g;
    g.Width = std::max(width, 0);
    g.Height = std::max(height, 0);
    g.Baseline = baseline;
    g.Ink.assign(size_t(g.Width) * size_t(g.Height), false);
    for (size_t i = 0; i < g.Ink.size() && i < coverage.size(); ++i) g.Ink[i] = coverage[i] >= 128;
    return g;
}

bool HasInk(const GlyphInk& glyph) { return std::find(glyph.Ink.begin(), glyph.Ink.end(), true) != glyph.Ink.end(); }

bool IsCheckedPunctuation(char32_t c) { return c == U'.' || c == U',' || c == U':' || c == U';'; }

std::string PunctuationFault(char32_t c, const GlyphInk& glyph) {
    const std::vector<Mark> marks = Marks(glyph);
    const int baseline = glyph.Baseline;
    std::string fault;
    switch (c) {
        case U'.':
            if (marks.size() != 1) fault = Count(marks.size()) + ", not one dot";
            else if (fault = DotFault(marks[0]); fault.empty()) fault = RestFault(marks[0], baseline);
            return fault.empty() ? fault : "a full stop: " + fault;
        case U',':
            if (marks.size() != 1) fault = Count(marks.size()) + ", not one";
            else fault = CommaFault(marks[0], baseline);
            return fault.empty() ? fault : "a comma: " + fault;
        case U':':
            if (marks.size() != 2) fault = Count(marks.size()) + ", not two dots";
            else if (fault = DotFault(marks[0]); !fault.empty()) fault = "the upper " + fault.substr(4);
            else if (fault = DotFault(marks[1]); !fault.empty()) fault = "the lower " + fault.substr(4);
            else if (marks[0].MinX != marks[1].MinX || marks[0].Width() != marks[1].Width())
                fault = "its dots are not one size in one column";
            else fault = RestFault(marks[1], baseline);
            return fault.empty() ? fault : "a colon: " + fault;
        case U';': {
            Mark head;
            if (marks.size() != 2) fault = Count(marks.size()) + ", not a dot over a comma";
            else if (fault = DotFault(marks[0]); !fault.empty()) fault = "the upper " + fault.substr(4);
            else if (fault = CommaFault(marks[1], baseline, &head); !fault.empty()) fault = "the comma: " + fault;
            else if (marks[0].MinX != head.MinX || marks[0].Width() != head.Width())
                fault = "its dot and its comma's dot are not one size in one column";
            return fault.empty() ? fault : "a semicolon: " + fault;
        }
        default: return {};
    }
}

namespace {

bool IsCBowl(char32_t c) { return c == U'c' || c == U'ć' || c == U'ç' || c == U'с'; }
bool IsAccentedCapital(char32_t c) {
    return std::u32string_view(U"ÀÁÈÉÌÍÒÓÙÚĆŃŚŹ").find(c) != std::u32string_view::npos;
}

std::string AccentFault(const GlyphInk& glyph) {
    int accent = 0;
    for (int y = 0; y < glyph.Height; ++y) {
        int inked = 0, left = glyph.Width, right = -1;
        for (int x = 0; x < glyph.Width; ++x)
            if (glyph.At(x, y)) ++inked, left = std::min(left, x), right = std::max(right, x);
        if (inked > 0 && right - left + 1 >= 3) break;  // the letter's first row
        accent += inked;
    }
    if (accent < 2)
        return "an accented capital: its accent is " + std::to_string(accent) + " pixel" + (accent == 1 ? "" : "s") +
               " above the letter, not a stroke of two";
    return {};
}

}  // namespace

bool IsCheckedLetter(char32_t c) { return IsCBowl(c) || IsAccentedCapital(c); }

std::string LetterFault(char32_t c, const GlyphInk& glyph) {
    if (IsAccentedCapital(c)) return AccentFault(glyph);
    if (!IsCBowl(c)) return {};
    // Only the ink above the baseline: a cedilla joins the bowl from below, an accent stands apart above it.
    GlyphInk above = glyph;
    for (int y = std::max(glyph.Baseline, 0); y < glyph.Height; ++y)
        for (int x = 0; x < glyph.Width; ++x) above.Ink[size_t(y) * size_t(glyph.Width) + size_t(x)] = false;
    const std::vector<Mark> marks = Marks(above);
    if (marks.empty()) return "a c: it has no ink above the baseline";
    const Mark& bowl = *std::max_element(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) {
        return a.Pixels.size() < b.Pixels.size();
    });
    for (const Pixel p : bowl.Pixels)
        if (p.X == bowl.MaxX && p.Y > bowl.MinY && p.Y < bowl.MaxY)
            return "a c: its bowl is closed on the right at row " + std::to_string(p.Y) + ", so it reads as an o";
    return {};
}

namespace {

// The glyph's counters: the runs of blank pixels (joined at an edge: ink joins at corners too, so a diagonal stroke
// walls a counter off) that do not reach the glyph's border.
int Counters(const GlyphInk& g) {
    std::vector<bool> seen(g.Ink.size(), false);
    int counters = 0;
    for (int y = 0; y < g.Height; ++y)
        for (int x = 0; x < g.Width; ++x) {
            if (g.At(x, y) || seen[size_t(y) * size_t(g.Width) + size_t(x)]) continue;
            bool open = false;
            std::vector<Pixel> todo{{x, y}};
            seen[size_t(y) * size_t(g.Width) + size_t(x)] = true;
            while (!todo.empty()) {
                const Pixel p = todo.back();
                todo.pop_back();
                if (p.X == 0 || p.Y == 0 || p.X == g.Width - 1 || p.Y == g.Height - 1) open = true;
                for (const Pixel d : {Pixel{1, 0}, Pixel{-1, 0}, Pixel{0, 1}, Pixel{0, -1}}) {
                    const int nx = p.X + d.X, ny = p.Y + d.Y;
                    if (nx < 0 || ny < 0 || nx >= g.Width || ny >= g.Height || g.At(nx, ny) ||
                        seen[size_t(ny) * size_t(g.Width) + size_t(nx)])
                        continue;
                    seen[size_t(ny) * size_t(g.Width) + size_t(nx)] = true;
                    todo.push_back({nx, ny});
                }
            }
            if (!open) ++counters;
        }
    return counters;
}

// One mark around one empty counter: nothing inside it, no stroke across it.
bool IsEmptyRing(const GlyphInk& g) { return Marks(g).size() == 1 && Counters(g) == 1; }

}  // namespace

std::string ZeroFault(const GlyphInk& zero, const GlyphInk& letter, const std::string& letterName) {
    if (!HasInk(zero)) return "a zero: it has no ink";
    if (zero.Width == letter.Width && zero.Height == letter.Height && zero.Ink == letter.Ink)
        return "a zero: its ink is the letter " + letterName + "'s";
    if (IsEmptyRing(zero) && IsEmptyRing(letter))
        return "a zero: it is one ring around an empty counter, as the letter " + letterName + " is";
    return {};
}

std::string ZeFault(const GlyphInk& ze, const GlyphInk& three) {
    if (!HasInk(ze)) return "a \u0417: it has no ink";
    if (ze.Width == three.Width && ze.Height == three.Height && ze.Ink == three.Ink)
        return "a \u0417: its ink is the figure 3's";
    // The ink's box: a flat end fills the box's corner at the left, a curl leaves it blank.
    int left = ze.Width, top = ze.Height, bottom = -1;
    for (int y = 0; y < ze.Height; ++y)
        for (int x = 0; x < ze.Width; ++x)
            if (ze.At(x, y)) left = std::min(left, x), top = std::min(top, y), bottom = std::max(bottom, y);
    if (!ze.At(left, top) && !ze.At(left, bottom))
        return "a \u0417: its top and its foot both curl in at the left, as the round figure 3 does";
    return {};
}

}  // namespace qv::tools

namespace qv::tools {

namespace {

// The rows and columns the glyph's ink takes.
Mark InkBox(const GlyphInk& g) {
    Mark box;
    for (int y = 0; y < g.Height; ++y)
        for (int x = 0; x < g.Width; ++x)
            if (g.At(x, y)) box.MinX = std::min(box.MinX, x), box.MaxX = std::max(box.MaxX, x),
                            box.MinY = std::min(box.MinY, y), box.MaxY = std::max(box.MaxY, y);
    return box;
}

// For each painted pixel, the piece of the large glyph nearest to its centre (-1 off the ink): the glyphs laid on one
// pen at `scale`, or with no scale (0) the painted ink's box stretched over the large ink's, as a strike's glyph lies
// over another face's drawing of the character.
std::vector<int> NearestPieces(const GlyphInk& painted, const GlyphInk& large, const std::vector<Mark>& strokes,
                               double scale) {
    const Mark from = InkBox(painted), to = InkBox(large);
    std::vector<int> strokeOf(painted.Ink.size(), -1);
    for (int y = 0; y < painted.Height; ++y)
        for (int x = 0; x < painted.Width; ++x) {
            if (!painted.At(x, y)) continue;
            double lx = 0, ly = 0;
            if (scale > 0) {
                lx = (painted.Left + x + 0.5) * scale - large.Left;
                ly = large.Baseline - (painted.Baseline - y - 0.5) * scale;
            } else {
                lx = to.MinX + (x - from.MinX + 0.5) * (to.MaxX - to.MinX + 1) / double(from.MaxX - from.MinX + 1);
                ly = to.MinY + (y - from.MinY + 0.5) * (to.MaxY - to.MinY + 1) / double(from.MaxY - from.MinY + 1);
            }
            double nearest = 1e300;
            for (size_t s = 0; s < strokes.size(); ++s)
                for (const Pixel p : strokes[s].Pixels) {
                    const double dx = p.X + 0.5 - lx, dy = p.Y + 0.5 - ly, d = dx * dx + dy * dy;
                    if (d < nearest) nearest = d, strokeOf[size_t(y) * size_t(painted.Width) + size_t(x)] = int(s);
                }
        }
    return strokeOf;
}

}  // namespace

std::string PiecesFault(const GlyphInk& painted, const GlyphInk& large, double scale) {
    const std::vector<Mark> strokes = Marks(large), pieces = Marks(painted);
    if (strokes.empty() || pieces.empty()) return {};
    const std::vector<int> strokeOf = NearestPieces(painted, large, strokes, scale);
    int apart = 0;
    for (size_t s = 0; s < strokes.size(); ++s) {
        GlyphInk own = painted;
        for (size_t i = 0; i < own.Ink.size(); ++i) own.Ink[i] = own.Ink[i] && strokeOf[i] == int(s);
        if (Marks(own).size() > 1) ++apart;
    }
    if (apart == 0) return {};
    return "a stroke comes apart: " + std::to_string(apart) + " of the " + std::to_string(strokes.size()) +
           " pieces of its ink drawn large " + (apart == 1 ? "falls" : "fall") + " into loose pixels (" +
           std::to_string(pieces.size()) + " piece" + (pieces.size() == 1 ? "" : "s") + " in all here)";
}

}  // namespace qv::tools

namespace qv::tools {

GlyphInk ShortStrokes(const GlyphInk& large) {
    GlyphInk shorts = large;
    std::fill(shorts.Ink.begin(), shorts.Ink.end(), false);
    const Mark box = InkBox(large);
    for (const Mark& piece : Marks(large)) {
        if (3 * piece.Width() > box.MaxX - box.MinX + 1 || 3 * piece.Height() > box.MaxY - box.MinY + 1) continue;
        for (const Pixel p : piece.Pixels) shorts.Ink[size_t(p.Y) * size_t(large.Width) + size_t(p.X)] = true;
    }
    return shorts;
}

namespace {

// The marks of a glyph drawn large: the pieces of `marks` (joined at an edge or a corner) that are marks, not the
// slivers a letter's strokes leave where the marked kana draws them a little apart from the plain one. A mark is as
// large as a quarter of the largest at least, and thick: its ink three pixels or more for each pixel of its longer
// side. A mark may touch its letter in the outlines (プ's ring meets its stroke in the outlines the labels are judged
// by): it is the marks' ink all the same.
std::vector<Mark> MarkPieces(const GlyphInk& marks) {
    std::vector<Mark> pieces = Marks(marks);
    size_t largest = 0;
    for (const Mark& piece : pieces) largest = std::max(largest, piece.Pixels.size());
    std::erase_if(pieces, [&](const Mark& piece) {
        return 4 * piece.Pixels.size() < largest ||
               piece.Pixels.size() < 3 * size_t(std::max(piece.Width(), piece.Height()));
    });
    return pieces;
}

}  // namespace

int MarksApart(const GlyphInk& marks) { return int(MarkPieces(marks).size()); }

namespace {

// A painted glyph's pixels, each the part of the glyph drawn large it lies nearest to: one of its marks (0 on) or
// its letter (-1); -1 off the ink too.
struct PaintedParts {
    int MarkCount = 0;
    std::vector<int> PartOf;  // painted.Width × painted.Height

    int OwnerAt(const GlyphInk& painted, Pixel p) const {
        const int s = PartOf[size_t(p.Y) * size_t(painted.Width) + size_t(p.X)];
        return s < MarkCount ? s : -1;
    }
};

PaintedParts PartsOf(const GlyphInk& painted, const GlyphInk& large, const GlyphInk& marks, double scale) {
    // The parts of the glyph drawn large: each mark, then the rest of its ink, the letter.
    std::vector<Mark> parts = MarkPieces(marks);
    PaintedParts out;
    out.MarkCount = int(parts.size());
    if (out.MarkCount == 0) return out;
    std::vector<bool> inMark(large.Ink.size(), false);
    for (const Mark& mark : parts)
        for (const Pixel p : mark.Pixels) inMark[size_t(p.Y) * size_t(large.Width) + size_t(p.X)] = true;
    Mark letter;
    for (int y = 0; y < large.Height; ++y)
        for (int x = 0; x < large.Width; ++x)
            if (large.At(x, y) && !inMark[size_t(y) * size_t(large.Width) + size_t(x)]) letter.Add({x, y});
    if (scale >= 0 || letter.Pixels.empty()) {
        if (!letter.Pixels.empty()) parts.push_back(letter);
        out.PartOf = NearestPieces(painted, large, parts, std::max(scale, 0.0));
        return out;
    }
    // By rows: a font drawn for its size squeezes its letter under its marks, and draws them nearer to it than the
    // outlines do, with no gap at all where it lets them touch. The rows down to the one the letter's top falls in,
    // as the outlines' letter starts that share of the ink's height above the baseline, are the marks' (each pixel the
    // mark's it lies nearest to); the rows below them the letter's.
    const int top = InkBox(large).MinY, paintedTop = InkBox(painted).MinY;
    const double share = (letter.MinY - top) / double(std::max(large.Baseline - top, 1));
    const int letterTop = paintedTop + int(std::ceil(share * (painted.Baseline - paintedTop)));
    out.PartOf = NearestPieces(painted, large, parts, 0);
    for (int y = letterTop; y < painted.Height; ++y)
        for (int x = 0; x < painted.Width; ++x) {
            int& part = out.PartOf[size_t(y) * size_t(painted.Width) + size_t(x)];
            if (part >= 0) part = out.MarkCount;
        }
    return out;
}

}  // namespace

std::string FusedMarkFault(const GlyphInk& painted, const GlyphInk& large, const GlyphInk& marks, double scale) {
    if (!HasInk(large) || !HasInk(painted)) return {};
    // Each painted pixel is the part's it lies nearest to: a mark (0 on) or the letter (-1).
    const PaintedParts parts = PartsOf(painted, large, marks, scale);
    const int markCount = parts.MarkCount;
    if (markCount == 0) return {};
    auto ownerAt = [&](Pixel p) { return parts.OwnerAt(painted, p); };
    std::vector<size_t> painting(size_t(markCount) + 1, 0);  // [0]: the letter's
    for (int y = 0; y < painted.Height; ++y)
        for (int x = 0; x < painted.Width; ++x)
            if (painted.At(x, y)) ++painting[size_t(ownerAt({x, y}) + 1)];
    const size_t lost = size_t(std::count(painting.begin() + 1, painting.end(), size_t(0)));
    if (lost > 0)
        return "a mark is lost: " + std::to_string(lost) + " of its " + std::to_string(markCount) +
               " marks drawn large " + (lost == 1 ? "has" : "have") + " no pixel of its own";
    // A mark's pixels that meet its letter's, or another mark's, at an edge join them: enlarged, プ's ring run into
    // its stroke is a knot on フ, and ド's two dots run into one are a bar. So no painted piece (pixels joined at an
    // edge; pixels meeting at a corner only stand apart, as a pixel font draws a dot's slant) holds ink of two parts.
    // A strike draws its marks a pixel or so off from where the outlines have them, so one pixel of a piece that lies
    // nearer another part is taken for the piece's own, unless it is half that part's painted ink or more (a mark of
    // one or two pixels).
    for (const Mark& piece : Marks(painted, false)) {
        std::vector<size_t> count(size_t(markCount) + 1, 0);
        for (const Pixel p : piece.Pixels) ++count[size_t(ownerAt(p) + 1)];
        auto holds = [&](size_t part) {
            return count[part] >= 2 || (count[part] > 0 && 2 * count[part] >= painting[part]);
        };
        std::vector<size_t> held;
        for (size_t part = 0; part < count.size(); ++part)
            if (holds(part)) held.push_back(part);
        if (held.size() < 2) continue;
        const Pixel at = piece.Pixels.front();
        const std::string where = " (the painted piece from column " + std::to_string(at.X) + ", row " +
                                  std::to_string(at.Y) + ")";
        if (held.front() == 0)
            return "a mark fuses into its stroke: of " + std::to_string(markCount) +
                   " marks drawn apart, one meets its letter at an edge" + where;
        return "its marks run together: of " + std::to_string(markCount) + " marks drawn apart, two meet at an edge" +
               where;
    }
    return {};
}

}  // namespace qv::tools

namespace qv::tools {

bool HasAcute(char32_t c) {
    return std::u32string_view(U"ÁÉÍÓÚÝáéíóúýĆćĹĺŃńŔŕŚśŹźЃѓЌќ").find(c) != std::u32string_view::npos;
}

bool HasGrave(char32_t c) { return std::u32string_view(U"ÀÈÌÒÙàèìòùЀѐЍѝ").find(c) != std::u32string_view::npos; }

char32_t AccentedLetter(char32_t c) {
    // From À and from Ѐ, one a character; '.' for a letter with no accent of its own (Æ, Đ, Ł, Я...).
    static constexpr std::u32string_view latin =
        U"AAAAAA.CEEEEIIII.NOOOOO..UUUUY..aaaaaa.ceeee\u0131\u0131\u0131\u0131.nooooo..uuuuy.y"
        U"AaAaAaCcCcCcCcDd..EeEeEeEeEeGgGgGgGgHh..I\u0131I\u0131I\u0131IiI...J\u0237Kk.LlLlLl....NnNnNn..."
        U"OoOoOo..RrRrRrSsSsSsSsTtTt..UuUuUuUuUuUuWwYyYZzZzZz.";
    static constexpr std::u32string_view cyrillic =
        U"\u0415\u0415.\u0413...\u0406....\u041A\u0418\u0423..........\u0418..............................."
        U"\u0438......................\u0435\u0435.\u0433...\u0131....\u043A\u0438\u0443.";
    char32_t letter = U'.';
    if (c >= U'\u00C0' && size_t(c - U'\u00C0') < latin.size()) letter = latin[size_t(c - U'\u00C0')];
    if (c >= U'\u0400' && size_t(c - U'\u0400') < cyrillic.size()) letter = cyrillic[size_t(c - U'\u0400')];
    return letter == U'.' ? 0 : letter;
}

namespace {

// The letter with a dot above that an accent painted as a dot makes of `c`'s letter: Ż of Ź, Ė of É; 0 where the
// script has none.
char32_t DottedLetter(char32_t c) {
    static constexpr std::u32string_view plain = U"CEGIZceg\u0131z", dotted = U"ĊĖĠİŻċėġiż";
    const size_t at = plain.find(AccentedLetter(c));
    return at == std::u32string_view::npos ? 0 : dotted[at];
}

// The mean column of the accent's pixels in row `y`.
double MeanColumn(const Mark& accent, int y) {
    double sum = 0;
    int count = 0;
    for (const Pixel p : accent.Pixels)
        if (p.Y == y) sum += p.X, ++count;
    return count ? sum / count : 0;
}

}  // namespace

std::string AccentSlantFault(char32_t c, const GlyphInk& painted, const GlyphInk& large, const GlyphInk& marks,
                             double scale) {
    const bool acute = HasAcute(c);
    if ((!acute && !HasGrave(c)) || !HasInk(large) || !HasInk(painted)) return {};
    const PaintedParts parts = PartsOf(painted, large, marks, scale);
    if (parts.MarkCount != 1) return {};
    Mark accent;
    for (int y = 0; y < painted.Height; ++y)
        for (int x = 0; x < painted.Width; ++x)
            if (painted.At(x, y) && parts.OwnerAt(painted, {x, y}) == 0) accent.Add({x, y});
    if (accent.Pixels.empty()) return {};  // a mark lost, which FusedMarkFault tells
    const std::string kind = acute ? "an acute" : "a grave";
    const char32_t dotted = DottedLetter(c);
    const std::string readsAs = dotted ? ": " + Utf8Of(c) + " reads as " + Utf8Of(dotted) : ": it reads as a dot";
    const bool solid = accent.Pixels.size() == size_t(accent.Width()) * size_t(accent.Height());
    if (solid && accent.Height() >= accent.Width())
        return kind + " is a dot: its " + std::to_string(accent.Pixels.size()) +
               (accent.Pixels.size() == 1 ? " pixel stands" : " pixels stand") + " in a solid " + Box(accent) +
               " block, not a slanting stroke" + readsAs;
    if (accent.Height() == 1) return kind + " lies flat: its " + Box(accent) + " stroke is one row, not a slanting one";
    const double top = MeanColumn(accent, accent.MinY), foot = MeanColumn(accent, accent.MaxY);
    if (top == foot)
        return kind + " stands upright: its top row lies straight over its foot, not to the " +
               (acute ? "right" : "left") + readsAs;
    if (acute && top < foot) return "an acute slants the grave's way: its top lies left of its foot";
    if (!acute && top > foot) return "a grave slants the acute's way: its top lies right of its foot";
    return {};
}

}  // namespace qv::tools

namespace qv::tools {

std::string Utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

}  // namespace qv::tools
