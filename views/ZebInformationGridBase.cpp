// The shared layout, texts and drawing of the information grids.
#include "views/ZebInformationGridBase.h"

#include "results/controller/ZebController.h"
#include "results/pictures/PictureUtils.h"
#include "settings/ResourceStrings.h"
#include "settings/TextFormat.h"
#include "views/Rounding.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <charconv>
#include <exception>

namespace GridLayout {

// Label column half the width, rounded to even: for W = 301 it is Rnd(150.5) = 150, so the label
// cell spans 1 to 151; ValueX gives Rnd(151.5) = 152 and ValueWidth Rnd(145.5) = 146, so the value
// cell ends at 298.
int LabelWidth(int W) { return Rnd(W / 2.0); }

int ValueX(int W) { return Rnd(1 + W / 2.0); }

int ValueWidth(int W) { return Rnd(W - W / 2.0 - 5); }

} // namespace GridLayout

// A path with no '/' comes back whole; one ending in '/' gives an empty name.
std::string FileNamePart(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace {

// UTF-8 continuation bytes have the bit pattern 10xxxxxx.
bool IsContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Byte offsets where the characters of a UTF-8 text begin, and the text's size at the end.
std::vector<size_t> CharacterStarts(const std::string& text)
{
    // Byte 0 always counts as a start, so the vector holds one entry per character plus the end;
    // an empty text gives {0}, that is no characters.
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i)
        if (i == 0 || !IsContinuationByte(text[i]))
            starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

// Blanks and control characters at both ends go.
std::string TrimBlanks(const std::string& text)
{
    // Any byte at or below the space counts as blank, so bytes of multi-byte UTF-8 characters
    // (0x80 and up) are never trimmed.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    size_t first = 0, last = text.size();
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// The character boundary nearest to byte offset `at`; on a tie the earlier one when `preferEarlier`.
size_t NearestBoundary(const std::string& text, size_t at, bool preferEarlier)
{
    size_t before = at, after = at;
    // An offset at or past the end is not moved back, and the search back stops at byte 0, so both
    // results stay within [0, size].
    while (before > 0 && before < text.size() && IsContinuationByte(text[before]))
        --before;
    while (after < text.size() && IsContinuationByte(text[after]))
        ++after;
    const size_t toBefore = at - before, toAfter = after - at;
    // Example: a cut one byte into a two-byte character lies one byte from each boundary, so the
    // flag decides.
    if (toBefore == toAfter)
        return preferEarlier ? before : after;
    return toBefore < toAfter ? before : after;
}

} // namespace

std::string ShortenTitleToWidth(
    const std::string& title, double maxWidth, const std::function<int(const std::string&)>& textWidth)
{
    const std::vector<size_t> starts = CharacterStarts(title);
    // n is the number of characters, not bytes.
    const int n = int(starts.size()) - 1;
    std::string shown = title;
    // The width is checked before each round, so a title that already fits comes back unchanged.
    // For n = 10, round 1 keeps characters 1-4 and 6-10, and round 2 keeps 1-3 and 7-10.
    for (int i = 1; textWidth(shown) > maxWidth; ++i) {
        // First (n div 2 - i) characters, then from character n div 2 + i (1-based) on; both clamped.
        const int headCount = std::clamp(n / 2 - i, 0, n);
        const int tailFrom = std::clamp(n / 2 + i - 1, 0, n);
        const std::string head = title.substr(0, starts[headCount]);
        const std::string tail = title.substr(starts[tailFrom]);
        shown = head + "..." + tail;
        // Both halves are empty once i reaches the larger of n/2 and n - n/2 + 1; "..." is then
        // returned even if still too wide, which also covers an empty title.
        if (head.empty() && tail.empty())
            break;
    }
    return shown;
}

std::string ShortenTitleToBytes(const std::string& title)
{
    const size_t length = title.size();
    // Lengths are in bytes, not characters.
    if (length <= 20)
        return title;
    // The head prefers the earlier boundary and the tail the later one, so on a tie both halves
    // get shorter. For a 30-byte ASCII title the head is bytes 0-9 and the tail bytes 19-29.
    const size_t headEnd = NearestBoundary(title, 10, true);
    const size_t tailStart = NearestBoundary(title, length - 11, false);
    return TrimBlanks(title.substr(0, headEnd)) + "..." + TrimBlanks(title.substr(tailStart));
}

std::string FormatRate(double rate)
{
    char buffer[64];
    // Precision 15 in general form: 59.94 gives "59.94" and 25.0 gives "25".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rate, std::chars_format::general, 15);
    return std::string(buffer, result.ptr);
}

TControllerIdentity TControllerIdentity::Of(const TZebController* controller)
{
    // No controller gives the default identity: a null pointer, tag 0 and an empty file name.
    if (!controller)
        return {};
    return {controller, controller->Tag(), controller->FileName()};
}

bool MarksCoverWholeSet(const TZebController& controller)
{
    // In 64-bit arithmetic a frame count of 0 gives -1, so an empty set counts as covered when its
    // end mark is at least -1.
    return controller.GetMarkedStart() < 1 &&
        controller.GetMarkedEnd() >= int64_t(controller.GetFrameCount()) - 1;
}

bool MarksCoverWholeSet(std::span<const TZebController* const> streams)
{
    // Absent (null) streams are skipped; an empty span counts as covered.
    return std::all_of(streams.begin(), streams.end(),
        [](const TZebController* stream) { return !stream || MarksCoverWholeSet(*stream); });
}

bool MissesExpectedTotal(const TZebController& controller)
{
    // A total of 0 means the header expects none, so it never counts as missing.
    const uint32_t total = controller.GetFrameTotal();
    return total != 0 && int64_t(total) != int64_t(controller.GetFrameCount());
}

void TStatusRows::Reset(const TStatusRowTexts& texts)
{
    IsFail = IsCaution = false;
    Values = {texts.Idle, texts.None, texts.None, texts.NA, texts.NA, texts.NA, texts.NA};
}

bool TStatusRows::Update(
    const TZebController& controller, const TStatusRowTexts& texts, const std::string& title)
{
    // Source stays empty when idle, in error, in an unknown state, or analysing other than from a
    // file; row 1 is then empty too.
    std::string source;
    switch (controller.State()) {
    case zebsIdle:
        Values[0] = texts.Idle;
        break;
    case zebsViewing:
        Values[0] = texts.ViewingSavedAnalysis;
        source = texts.SavedAnalysis;
        break;
    case zebsAnalysing:
        Values[0] = texts.Analysing;
        if (controller.AnalysisMode() == cmFile)
            source = texts.MovieFile;
        break;
    case zebsError:
        Values[0] = texts.AnErrorOccurred;
        break;
    default:
        Values[0] = texts.UnknownState;
        break;
    }
    // The format string is followed directly by the rate inside the parentheses.
    Values[1] = source.empty()
        ? source
        : source + " (" + controller.VideoFormatString() + FormatRate(controller.GetFieldRate()) + ")";
    Values[2] = title;

    TTimeCodeUtils& timeCodes = controller.GetTimeCodeUtil();
    // Without a record for the current frame, row 4 keeps its earlier text.
    if (controller.GetFrame(controller.GetCurrentFrame()))
        Values[4] =
            timeCodes.FrameToString(int32_t(controller.GetMarkedEnd() - controller.GetMarkedStart() + 1));
    const int32_t count = controller.GetFrameCount();
    Values[5] = timeCodes.FrameToString(count);
    if (MissesExpectedTotal(controller))
        Values[5] += " (" + timeCodes.FrameToString(int32_t(controller.GetFrameTotal())) + ")";

    const TResultsFrame* last = controller.GetFrame(count - 1);
    // Without a last record, row 3 keeps its earlier text and the caller is told to stop.
    if (!last)
        return false;
    Values[3] = FormatPackedTimeCode(last->TimeCode);
    return true;
}

void TStatusRows::SetVerdict(TResultsStatus verdict, std::span<const TZebController* const> streams,
    TSetCompleteness completeness, const TStatusRowTexts& texts)
{
    // Each call resets both flags from the new verdict.
    IsFail = verdict == rstFail;
    IsCaution = verdict == rstCaution;
    switch (verdict) {
    case rstPass:
        Values[6] = texts.Pass;
        break;
    case rstCaution:
        Values[6] = texts.Caution;
        break;
    case rstFail:
        Values[6] = texts.Fail;
        break;
    default:
        Values[6] = ControllerUnknownText();
        break;
    }
    // A marked section is reported before partial or ongoing analysis; only one suffix is ever
    // added.
    if (!MarksCoverWholeSet(streams))
        Values[6] = FormatText(texts.Selection, {Values[6]});
    else if (completeness != TSetCompleteness::Whole)
        Values[6] =
            FormatText(completeness == TSetCompleteness::Analysing ? texts.Analysing2 : texts.PartialResults,
                {Values[6]});
}

TColour TStatusRows::VerdictFill(
    std::span<const TZebController* const> streams, TSetCompleteness completeness) const
{
    // Fail is red even for a section or partial results; only a non-failing verdict can turn
    // provisional yellow.
    if (IsFail)
        return GridFailColour;
    if (completeness != TSetCompleteness::Whole)
        return GridProvisionalColour;
    if (MarksCoverWholeSet(streams))
        return IsCaution ? GridCautionColour : GridPassColour;
    return GridProvisionalColour;
}

TZebInformationGridBase::TZebInformationGridBase(QWidget* parent)
    : QWidget(parent)
{
    // The widget font and the canvas font are both set to 10 points, so measured and drawn texts
    // agree.
    QFont base = font();
    base.setPointSize(10);
    setFont(base);
    FCanvas.Font.Size = 10;
    FCanvas.Font.Color = clBlack;
    // What the grid leaves uncovered shows the widget's background.
    setAutoFillBackground(true);
}

bool TZebInformationGridBase::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<const QHelpEvent*>(event);
        for (const TGridCell& cell : FCells) {
            const QRect box(cell.X, cell.Y, cell.W, cell.H);
            // Only shortened cells get a tooltip; a text that fitted at a smaller size does not.
            // The first matching cell in drawing order wins.
            if (cell.Drawn.Shown != cell.Text && box.contains(help->pos())) {
                QToolTip::showText(help->globalPos(), QString::fromStdString(cell.Text), this, box);
                return true;
            }
        }
    }
    return QWidget::event(event);
}

void TZebInformationGridBase::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    TZebCanvas::TPaintScope scope(FCanvas, painter, *this);
    // The cells are rebuilt from scratch at each paint. If BuildCells throws, the cells added
    // before the throw are still drawn.
    FCells.clear();
    try {
        BuildCells();
    } catch (const std::exception&) {
        // A malformed translated format text: the grid shows what it had laid out before it.
    }
    for (TGridCell& cell : FCells)
        DrawCell(cell);
}

void TZebInformationGridBase::AddCell(int x, int y, int w, const std::string& text, TColour fill)
{
    // Every cell is one row high; Drawn stays empty until DrawCell fills it.
    FCells.push_back({x, y, w, GridLayout::RowHeight, text, fill, {}});
}

void TZebInformationGridBase::AddLabelCell(int row, const std::string& text, TColour fill)
{
    AddCell(GridLayout::LabelX, GridLayout::RowY(row), GridLayout::LabelWidth(width()), text, fill);
}

void TZebInformationGridBase::AddValueCell(int row, const std::string& text, TColour fill)
{
    AddCell(GridLayout::ValueX(width()), GridLayout::RowY(row), GridLayout::ValueWidth(width()), text, fill);
}

void TZebInformationGridBase::AddStatusRowCells(const std::array<std::string, 12>& labels,
    const TStatusRows& rows, std::span<const TZebController* const> streams, TSetCompleteness completeness,
    TColour labelFill, TColour valueFill)
{
    // A missing first stream leaves the verdict cell in the plain value fill.
    const bool firstStreamThere = !streams.empty() && streams.front();
    for (int row = 0; row <= 6; ++row) {
        AddLabelCell(row, labels[size_t(row)], labelFill);
        AddValueCell(row, rows.Values[size_t(row)],
            row == 6 && firstStreamThere ? rows.VerdictFill(streams, completeness) : valueFill);
    }
}

void TZebInformationGridBase::AddValueColumns(
    int row, int step, std::span<const std::string> texts, TColour fill)
{
    const int W = width(), x = GridLayout::ValueX(W), y = GridLayout::RowY(row);
    for (size_t k = 0; k < texts.size(); ++k)
        AddCell(x + int(k) * step, y, k < 2 ? step - 2 : Rnd(W - W / 2.0 - 2 * step - 5), texts[k], fill);
}

TGridCellText TZebInformationGridBase::FitCellText(const TGridCell& cell)
{
    // Every cell is fitted at every paint: each text is measured once per size tried.
    const int room = cell.W - 2 * GridLayout::TextMargin;
    // Fitting starts from the canvas's current size, which DrawCell's state scope restores after
    // each cell, so each cell starts at the grid's size.
    int width = FCanvas.TextWidth(cell.Text);
    while (FCanvas.Font.Size > GridLayout::SmallestFontSize && width > room) {
        --FCanvas.Font.Size;
        width = FCanvas.TextWidth(cell.Text);
    }
    TGridCellText drawn{FCanvas.Font.Size, cell.Text};
    // Only at the smallest size is the text shortened, and it is measured again for centring.
    if (width > room) {
        drawn.Shown = ShortenTitleToWidth(
            cell.Text, room, [this](const std::string& text) { return FCanvas.TextWidth(text); });
        width = FCanvas.TextWidth(drawn.Shown);
    }
    drawn.Width = width;
    // A text still wider than the cell (such as a lone "...") gets an X left of the cell.
    drawn.X = Rnd(cell.X + (cell.W - drawn.Width) / 2.0);
    return drawn;
}

void TZebInformationGridBase::DrawCell(TGridCell& cell)
{
    FCanvas.Pen.Color = GridOutlineColour;
    FCanvas.Brush = {cell.Fill, bsSolid};
    FCanvas.Rectangle(cell.X, cell.Y, cell.X + cell.W, cell.Y + cell.H);
    if (cell.Text.empty())
        return;
    TZebCanvas::TStateScope keep(FCanvas);
    FCanvas.Brush.Style = bsClear;
    // Measured at the grid's size, before FitCellText can shrink the font.
    const int fullHeight = FCanvas.TextHeight(cell.Text);
    cell.Drawn = FitCellText(cell);
    // A smaller text keeps the middle of the line a text of the grid's size has.
    const int y = cell.Y + 3 + (fullHeight - FCanvas.TextHeight(cell.Drawn.Shown)) / 2;
    FCanvas.TextOut(cell.Drawn.X, y, cell.Drawn.Shown);
}
