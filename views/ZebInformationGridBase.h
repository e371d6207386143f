#pragma once
// What the three information grids share: a widget that lays its rows out as cells and then draws
// them, the cell geometry of label and value columns, the status, source, length and verdict texts of a
// result set's first seven rows, the verdict colours, and the two ways of shortening a title.
//
// Each grid rebuilds its cells at every paint from borrowed controllers; the cells of the last paint
// stay readable (PaintedCells) so that the layout can be checked without reading glyphs.
#include "views/ZebCanvas.h"

#include "results/controller/SetCompleteness.h"
#include "results/model/ResultsTypes.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

class TResourceString;
class TZebController;

// How a paint drew a cell's text: at FontSize, as Shown (the text itself, or the text shortened from
// its middle when even the smallest size is too wide), with its left edge at X and Width wide.
struct TGridCellText {
    int FontSize = 0;
    std::string Shown;
    int X = 0, Width = 0;
};

// One outlined, filled box with its text centred: the box covers [X, X + W] x [Y, Y + H] with the
// right and bottom edges left out, as the canvas draws rectangles.
struct TGridCell {
    int X = 0, Y = 0, W = 0, H = 0;
    std::string Text;
    TColour Fill = clSilver;
    TGridCellText Drawn; // filled in when the cell is drawn
};

// Verdict colours, shared with the traffic light.
inline constexpr TColour GridPassColour = MakeColour(60, 224, 60);
inline constexpr TColour GridCautionColour = MakeColour(255, 128, 0);
inline constexpr TColour GridFailColour = clRed;
// A verdict of partial results or of a marked section that does not fail.
inline constexpr TColour GridProvisionalColour = MakeColour(255, 255, 0);
inline constexpr TColour GridOutlineColour = clNavy;

// Row r of a grid of width W: a label column on the left half, a value column on the right half.
// Divisions in floating point, halves rounded to even.
namespace GridLayout {
inline constexpr int RowCount = 12;
inline constexpr int RowHeight = 19;
inline constexpr int RowY(int row) { return 6 + 20 * row; }
inline constexpr int LabelX = 1;
// A cell's text stays inside its outline with a pixel to spare on each side: a text too wide at the
// grid's font size is drawn at the largest smaller size that fits, down to SmallestFontSize.
inline constexpr int TextMargin = 2;
inline constexpr int SmallestFontSize = 7;
int LabelWidth(int W);
int ValueX(int W);
int ValueWidth(int W);
} // namespace GridLayout

// The file-name part of a path (the text after the last '/').
std::string FileNamePart(const std::string& path);

// Shortens a title from its middle until its width fits: each round keeps one character (code point)
// fewer on each side of the middle and puts "..." between the halves. The counts stop at 0, so the
// loop ends at "..." alone when nothing narrower exists.
std::string ShortenTitleToWidth(
    const std::string& title, double maxWidth, const std::function<int(const std::string&)>& textWidth);

// A title longer than 20 bytes becomes its first 10 bytes and its last 11, each trimmed of blanks and
// control characters, joined by "...". A cut inside a multi-byte character moves to the nearest
// character boundary (on a tie, toward the shorter half), so the result stays valid UTF-8.
std::string ShortenTitleToBytes(const std::string& title);

// "25", "59.94": the rate in the general form (up to 15 significant digits, no trailing zeros).
std::string FormatRate(double rate);

// The texts one grid unit registers for the rows the summary and overall grids share.
struct TStatusRowTexts {
    std::array<const TResourceString*, 7> Labels; // rows 0-6
    const TResourceString &Idle, &ViewingSavedAnalysis, &SavedAnalysis, &Analysing, &MovieFile,
        &AnErrorOccurred, &UnknownState, &None, &NA, &Pass, &Caution, &Fail, &PartialResults, &Analysing2,
        &Selection;
};

// Which controller the rows were last built from: the same object, tab and file.
struct TControllerIdentity {
    const TZebController* Controller = nullptr;
    int32_t Tag = 0;
    std::string FileName;

    static TControllerIdentity Of(const TZebController* controller);
    bool operator==(const TControllerIdentity&) const = default;
};

// Rows 0-6 of the summary and overall grids for one result set (the first stream of a multi-stream
// set): status, source, title, analysis timecode, marked and recorded length, verdict.
class TStatusRows {
public:
    std::array<std::string, 7> Values;
    bool IsFail = false;
    bool IsCaution = false;

    // Idle, None, None, N/A, N/A, N/A, N/A; no verdict.
    void Reset(const TStatusRowTexts& texts);
    // Rows 0, 1, 2 (with the title given) and 5 always, row 4 when the current frame has a record,
    // row 3 when the last record exists. True when it does (the verdict and counts are then built).
    bool Update(const TZebController& controller, const TStatusRowTexts& texts, const std::string& title);
    // Row 6: the verdict text with the suffix of the streams' marks and the set's completeness. A
    // marked section of any stream is told before the completeness.
    void SetVerdict(TResultsStatus verdict, std::span<const TZebController* const> streams,
        TSetCompleteness completeness, const TStatusRowTexts& texts);
    // The fill of row 6's value cell for the built verdict.
    TColour VerdictFill(std::span<const TZebController* const> streams, TSetCompleteness completeness) const;
};

// The marked range covers the whole set.
bool MarksCoverWholeSet(const TZebController& controller);
// The marked range of every stream present covers its whole set: a verdict over the streams is then
// that of the whole set, not of a section of one of them.
bool MarksCoverWholeSet(std::span<const TZebController* const> streams);
// The header expects another number of frames than the set holds.
bool MissesExpectedTotal(const TZebController& controller);

class TZebInformationGridBase : public QWidget {
    Q_OBJECT

public:
    explicit TZebInformationGridBase(QWidget* parent = nullptr);

    // The cells drawn by the last paint, in drawing order.
    const std::vector<TGridCell>& PaintedCells() const { return FCells; }

protected:
    // Over a cell whose text had to be shortened, the tooltip is the whole text; elsewhere the grid's
    // own hint.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // Fills FCells for one paint; the canvas is bound, so texts can be measured.
    virtual void BuildCells() = 0;

    void AddCell(int x, int y, int w, const std::string& text, TColour fill);
    void AddLabelCell(int row, const std::string& text, TColour fill);
    void AddValueCell(int row, const std::string& text, TColour fill);
    // Rows 0-6: each status row's label and value; the verdict row is filled by its verdict for the
    // streams' marks and the set's completeness, when the first stream is there.
    void AddStatusRowCells(const std::array<std::string, 12>& labels, const TStatusRows& rows,
        std::span<const TZebController* const> streams, TSetCompleteness completeness, TColour labelFill,
        TColour valueFill);
    // The value side of `row` as columns `step` apart, one per text; a third column reaches the grid's
    // right margin.
    void AddValueColumns(int row, int step, std::span<const std::string> texts, TColour fill);

    TZebCanvas FCanvas;
    std::vector<TGridCell> FCells;

private:
    // Draws the cell and records how its text was fitted into it.
    void DrawCell(TGridCell& cell);
    // Chooses the font size (left set on the canvas) and the text shown for the cell.
    TGridCellText FitCellText(const TGridCell& cell);
};
