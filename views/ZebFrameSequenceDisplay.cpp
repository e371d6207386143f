// The film strip: cell layout, cells with timecode, thumbnail and lamps, the current cell's outline,
// and the thumbnail cache.
#include "views/ZebFrameSequenceDisplay.h"

#include "results/controller/ZebController.h"
#include "results/pictures/PictureUtils.h"
#include "settings/ResourceStrings.h"
#include "views/PictureDrawing.h"
#include "views/Rounding.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <climits>
#include <exception>
#include <iterator>

// The pictures live in a static library: naming the resource file's initialiser keeps them linked in.
static void InitStripResources() { Q_INIT_RESOURCE(strip); }

namespace {

// Painted in the middle of the widget, instead of any cells, when the strip's pictures could not
// all be loaded.
TResourceString rsFailedToLoadGUIImage{
    "zebframesequencedisplay.rsfailedtoloadguiimage", "Failed to load GUI image(s)"};
// Shown on a thumbnail when the controller answers -2 for a frame's picture; the other two strings
// cover any other negative answer.
TResourceString rsNoVXPFile{"zebframesequencedisplay.rsnovxpfile", "No Images"};
TResourceString rsNoImage{"zebframesequencedisplay.rsnoimage", "No Image"};

// Grey, for the "No Images" and "No Image" texts drawn on thumbnails.
constexpr TColour ThumbnailTextColour = MakeColour(128, 128, 128);
constexpr int LampSize = 7;

// A trace fails at 500 thousandths and above.
bool TraceFails(int16_t value) { return value / 100 >= 5; }

// A picture that fails to load comes back null and unconverted, which LoadPictures treats as
// missing; the others are made 32-bit RGB.
QImage LoadPicture(const char* name)
{
    QImage picture(QString(":/strip/") + name);
    return picture.isNull() ? picture : picture.convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Worked example with width 400, cellWidth 80 and currentFrame 100: CellCount is Rnd(1 + 399 /
// 80.0) = Rnd(5.99) = 6, and FirstX is 400 - 5 - 480 = -85. First is Rnd64(100 - (300 + 85) / 80)
// = Rnd64(95.19) = 95. Cell 4 then shows frame 100 at x = 235, and 3/4 of the width (300) falls
// inside that cell.
TZebStripLayout TZebStripLayout::Of(int width, int cellWidth, int32_t currentFrame)
{
    TZebStripLayout layout;
    layout.CellWidth = cellWidth;
    // std::max stops the count from going below zero.
    layout.CellCount = std::max(0, Rnd(1 + (width - 1) / double(cellWidth)));
    layout.FirstX = width - 5 - layout.CellCount * cellWidth;
    layout.First = Rnd64(currentFrame - (3 * (width / 4.0) - layout.FirstX) / cellWidth);
    return layout;
}

TZebFrameSequenceDisplay::TZebFrameSequenceDisplay(QWidget* parent)
    : QWidget(parent)
{
    // Runs once, so a failure to load lasts for the widget's whole life.
    LoadPictures();
}

TZebFrameSequenceDisplay::~TZebFrameSequenceDisplay() = default;

// The pictures and names arrays are paired by index, so their order must match.
void TZebFrameSequenceDisplay::LoadPictures()
{
    // Must run before the first ":/strip/" lookup, or none of the names resolve.
    InitStripResources();
    QImage* const pictures[] = {
        &FCell, &FCellSurround, &FNotFailedLed, &FExtendedLed, &FFlashLed, &FRedLed, &FSpatialLed};
    const char* const names[] = {"fsd_cell", "fsd_cellsurround", "fsd_notfailed_led", "fsd_extended_led",
        "fsd_flash_led", "fsd_red_led", "fsd_spatial_led"};
    bool complete = true;
    for (size_t i = 0; i < std::size(pictures); ++i) {
        *pictures[i] = LoadPicture(names[i]);
        complete = complete && !pictures[i]->isNull();
    }
    // The layout needs a cell that can hold a thumbnail; with any picture missing none is kept.
    complete = complete && FCell.width() > ThumbnailWidthInset && FCell.height() > ThumbnailHeightInset;
    if (!complete)
        for (QImage* picture : pictures)
            *picture = QImage();
}

// A null controller, another object or a changed Tag or PicturesGeneration each empty the cache.
// The tag and generation are stored so the next call can compare against them.
void TZebFrameSequenceDisplay::SetController(TZebController* controller)
{
    const bool same = controller && controller == FController && controller->Tag() == FControllerTag &&
        controller->PicturesGeneration() == FPicturesGeneration;
    if (!same)
        ClearCache();
    FController = controller;
    FControllerTag = controller ? controller->Tag() : 0;
    FPicturesGeneration = controller ? controller->PicturesGeneration() : 0;
}

void TZebFrameSequenceDisplay::ClearCache() { FThumbnailCache.clear(); }

// Frames are pushed at the back and evicted from the front, so this order runs oldest first.
std::vector<int32_t> TZebFrameSequenceDisplay::CachedFrames() const
{
    std::vector<int32_t> frames;
    for (const TZebCachedBitmap& entry : FThumbnailCache)
        frames.push_back(entry.FFrame);
    return frames;
}

void TZebFrameSequenceDisplay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The scope binds FCanvas to this paint's painter, so every FCanvas call below draws on the
    // widget.
    TZebCanvas::TPaintScope scope(FCanvas, painter, *this);
    try {
        Paint();
    } catch (...) {
        // A paint never lets an error through to the toolkit; the next paint tries again.
    }
}

void TZebFrameSequenceDisplay::Paint()
{
    // DrawCell switches the brush to solid black for the timecode; each paint starts again from a
    // clear brush.
    FCanvas.Brush.Style = bsClear;
    if (!PicturesLoaded()) {
        PaintFailureText();
        return;
    }
    // With no controller, the layout is centred on frame 0 and every cell is drawn empty.
    const int32_t current = FController ? FController->GetCurrentFrame() : 0;
    const TZebStripLayout layout = TZebStripLayout::Of(width(), FCell.width(), current);
    for (int k = 0; k < layout.CellCount; ++k) {
        const int64_t frame = layout.FrameOfCell(k);
        // A layout frame can fall outside int32 near either end of the range. Such a cell is drawn
        // empty, as is one for which GetFrame returns null.
        const bool exists = FController && frame >= INT32_MIN && frame <= INT32_MAX;
        DrawCell(layout.CellX(k), CellTop, exists ? FController->GetFrame(int32_t(frame)) : nullptr);
    }
    // Drawn over all cells: the outline's right edge lies on the next cell's first column.
    if (FController)
        for (int k = 0; k < layout.CellCount; ++k)
            if (layout.FrameOfCell(k) == current)
                DrawCurrentCellOutline(layout.CellX(k));
}

void TZebFrameSequenceDisplay::PaintFailureText()
{
    // Text is centred horizontally using its measured width at this bold 20-point font.
    FCanvas.Font.Bold = true;
    FCanvas.Font.Size = 20;
    const std::string& text = rsFailedToLoadGUIImage;
    FCanvas.TextOut(Rnd(width() / 2.0 - FCanvas.TextWidth(text) / 2.0), Rnd(height() / 2.0 - 10), text);
}

void TZebFrameSequenceDisplay::DrawCell(int x, int y, const TResultsFrame* record)
{
    QPainter& painter = FCanvas.Painter();
    // A missing record gets the bare cell, with no timecode, thumbnail or lamps.
    if (!record) {
        painter.drawImage(x, y, FCell);
        return;
    }
    const TResultsFrame& frame = *record;
    const bool luminance = TraceFails(frame.Luminance);
    const bool red = TraceFails(frame.Red);
    const bool spatial = TraceFails(frame.Spatial);
    const bool extended = frame.Extended != 0;
    // The blue surround marks a frame on which any of the four lamps is lit.
    painter.drawImage(x, y, luminance || red || spatial || extended ? FCellSurround : FCell);

    FCanvas.Font.Size = 9;
    FCanvas.Font.Color = clWhite;
    FCanvas.Brush = {clBlack, bsSolid};
    const std::string timeCode = FormatPackedTimeCode(frame.TimeCode);
    // The timecode is right-aligned 5 pixels inside the cell's right edge, on a black box.
    FCanvas.TextOut(x + FCell.width() - FCanvas.TextWidth(timeCode) - 5, y + 2, timeCode);

    painter.drawImage(x + 10, y + 16, GetThumbnail(frame.FrameNumber));

    // The lamps sit in the bottom sprocket holes of a cell drawn at the top of the strip; their row is
    // fixed, whatever y is.
    const int lampTop = FCellSurround.height() - LampSize;
    painter.drawImage(x + 24, lampTop, luminance ? FFlashLed : FNotFailedLed);
    painter.drawImage(x + 36, lampTop, red ? FRedLed : FNotFailedLed);
    painter.drawImage(x + 48, lampTop, spatial ? FSpatialLed : FNotFailedLed);
    painter.drawImage(x + 60, lampTop, extended ? FExtendedLed : FNotFailedLed);
}

// The rectangle's rows are fixed, like the lamps' row, so it matches only cells drawn at CellTop.
void TZebFrameSequenceDisplay::DrawCurrentCellOutline(int x)
{
    FCanvas.Pen.Color = CurrentCellOutlineColour;
    FCanvas.Pen.Style = psSolid;
    FCanvas.Line(x + 4, 18, x + 72, 18);
    FCanvas.Line(x + 4, 69, x + 73, 69);
    FCanvas.Line(x + 4, 18, x + 4, 69);
    FCanvas.Line(x + 72, 18, x + 72, 69);
}

// A linear scan, which stays short because GetThumbnail bounds the cache.
const TZebFrameSequenceDisplay::TZebCachedBitmap* TZebFrameSequenceDisplay::FindCached(
    int32_t frameNumber) const
{
    for (const TZebCachedBitmap& entry : FThumbnailCache)
        if (entry.FFrame == frameNumber)
            return &entry;
    return nullptr;
}

// On a miss, a fresh bitmap the size of the cell less the insets is drawn. It is returned for this
// paint even when it is not cached.
QImage TZebFrameSequenceDisplay::GetThumbnail(int32_t frameNumber)
{
    if (const TZebCachedBitmap* cached = FindCached(frameNumber))
        return cached->FBitmap;
    QImage bitmap(
        FCell.width() - ThumbnailWidthInset, FCell.height() - ThumbnailHeightInset, QImage::Format_RGB32);
    bitmap.fill(Qt::black); // the cell's window colour, behind texts and pictures that cover nothing
    if (DrawThumbnail(frameNumber, bitmap)) {
        // The check comes before the push, so the cache levels off at ThumbnailCacheSize + 1
        // entries. With 51 entries, one is dropped and one is added.
        if (FThumbnailCache.size() > ThumbnailCacheSize)
            FThumbnailCache.pop_front();
        FThumbnailCache.push_back({frameNumber, bitmap});
    }
    return bitmap;
}

// Draws through a canvas of its own, bound to the bitmap, using the widget's font and Base colour.
bool TZebFrameSequenceDisplay::DrawThumbnail(int32_t frameNumber, QImage& bitmap)
{
    QPainter painter(&bitmap);
    TZebCanvas canvas;
    TZebCanvas::TPaintScope scope(canvas, painter, font(), palette().color(QPalette::Base));
    canvas.Font.Size = 9;
    // Counts every request, including ones that fail or throw.
    ++FThumbnailFetches;
    int32_t result = -1;
    bool thrown = false;
    try {
        TImageHeader picture;
        result = FController->GetFrameImage(frameNumber, picture);
        if (result >= 0) {
            TImageHeader converted;
            // The returned reference is either picture itself or converted, which is why converted
            // must outlive shown.
            const TImageHeader& shown = AsBGR24(picture, converted);
            // Formats without a converter leave no bytes: the thumbnail stays black.
            if (shown.Data() && shown.DataSize() >= ImageDataSize(pfBGR24, shown.Width(), shown.Height()))
                DrawRGB24ToCanvas(shown.Data(), shown.Width(), shown.Height(), canvas, QPoint(0, 0),
                    QPoint(bitmap.width(), bitmap.height()));
        }
    } catch (const std::exception& error) {
        // The failure goes to the controller, and the thumbnail is drawn with the "No Image" text
        // but never cached.
        FController->ReportPictureFailure(frameNumber, error);
        result = -1;
        thrown = true;
    }
    if (result < 0) {
        const bool noPicturesFile = result == -2;
        const std::string& text = noPicturesFile ? rsNoVXPFile : rsNoImage;
        canvas.Font.Color = ThumbnailTextColour;
        canvas.Font.Italic = noPicturesFile;
        canvas.Brush.Style = bsClear;
        canvas.TextOut(
            Rnd(bitmap.width() / 2.0 - canvas.TextWidth(text) / 2.0), Rnd(bitmap.height() / 2.0 - 5), text);
    }
    // A picture missing from a set that is still growing may be written later: ask again next time.
    return !thrown && (result >= 0 || FController->State() != zebsAnalysing);
}
