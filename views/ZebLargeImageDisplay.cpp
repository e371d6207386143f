// The large frame display: its buffer and redraw key, the states it shows (no results, static picture,
// pictures unavailable, no image, the picture itself) and the drawing steps of each.
#include "views/ZebLargeImageDisplay.h"

#include "results/controller/ZebController.h"
#include "results/pictures/ImageHeader.h"
#include "results/pictures/PictureUtils.h"
#include "settings/ResourceStrings.h"
#include "settings/TextFormat.h"
#include "views/PictureDrawing.h"
#include "views/ZebGraphGeometry.h"
#include "views/ZebLargeImageLayout.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

#include <exception>

namespace {

TResourceString rsNoResultsLoaded{"zeblargeimagedisplay.rsnoresultsloaded", "No Results Loaded"};
TResourceString rsNoVxpFile{"zeblargeimagedisplay.rsnovxpfile", "Images Unavailable"};
TResourceString rsThumbnailsAreNotAvailable{
    "zeblargeimagedisplay.rsthumbnailsarenotavai", "Thumbnails are not available"};
TResourceString rsNoImage{"zeblargeimagedisplay.rsnoimage", "No Image"};
TResourceString rsCurrentlyHighlighted{
    "zeblargeimagedisplay.rscurrentlyhighlighted", "Currently highlighted frame"};
TResourceString rsWithLuminanceMask{"zeblargeimagedisplay.rswithluminancemask", "%s (with Luminance Mask)"};
TResourceString rsWithRedMask{"zeblargeimagedisplay.rswithredmask", "%s (with Red Mask)"};
TResourceString rsWithSpatialMask{"zeblargeimagedisplay.rswithspatialmask", "%s (with Spatial Mask)"};

constexpr TColour Grey = MakeColour(128, 128, 128);
constexpr int BufferFontSize = 12;

// The tooltip of a shown picture: what it is, and which mask is blended in.
std::string PictureHint(TZebMask mask)
{
    const std::string& plain = rsCurrentlyHighlighted.Text();
    const TResourceString* format = nullptr;
    switch (mask) {
    case zebmtLumMask:
    case zebmtPredLumMask:
        format = &rsWithLuminanceMask;
        break;
    case zebmtRedMask:
    case zebmtPredRedMask:
        format = &rsWithRedMask;
        break;
    case zebmtSpatialMask:
    case zebmtPredSpatialMask:
        format = &rsWithSpatialMask;
        break;
    default:
        return plain;
    }
    return FormatText(*format, {plain});
}

} // namespace

TZebLargeImageDisplay::TZebLargeImageDisplay(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent); // every paint covers the whole control with the buffer
    FCanvas.Font.Size = BufferFontSize;
}

TZebLargeImageDisplay::~TZebLargeImageDisplay() = default;

void TZebLargeImageDisplay::SetController(TZebController* controller)
{
    if (controller == FController)
        return;
    FController = controller;
    // The buffer holds another set's picture; without a controller a static picture comes back.
    RenderAfresh();
}

void TZebLargeImageDisplay::SetText(std::string text)
{
    if (text == FText)
        return;
    FText = std::move(text);
    // The caption is part of the buffer: render afresh so that the old caption goes.
    RenderAfresh();
    update();
}

void TZebLargeImageDisplay::SetStaticImage(const TImageHeader& image)
{
    auto copy = std::make_unique<TImageHeader>();
    copy->Assign(&image);
    FStaticImage = std::move(copy);
    FStaticPending = true;
    update();
}

void TZebLargeImageDisplay::Refresh()
{
    RenderAfresh();
    UpdateBuffer();
    update();
}

void TZebLargeImageDisplay::RenderAfresh()
{
    FLastFrame = -1;
    FStaticPending = FStaticImage != nullptr;
}

void TZebLargeImageDisplay::paintEvent(QPaintEvent*)
{
    UpdateBuffer();
    if (FBuffer.isNull())
        return;
    QPainter painter(this);
    // The whole buffer: the picture's stretch covers its last column and row too.
    painter.drawImage(0, 0, FBuffer);
}

void TZebLargeImageDisplay::UpdateBuffer()
{
    if (size().isEmpty()) {
        FBuffer = QImage();
        return;
    }
    if (FBuffer.size() != size()) {
        FBuffer = QImage(size(), QImage::Format_RGB32);
        FBuffer.fill(Qt::black);
        RenderAfresh();
    }
    QPainter painter(&FBuffer);
    TZebCanvas::TPaintScope scope(FCanvas, painter, font(), palette().color(QPalette::Base));
    try {
        if (UpdateImage() && !FText.empty())
            TextOutCentred(FText, Rnd(FBuffer.width() / 2.0), Rnd(FBuffer.height() / 2.0), Grey);
    } catch (...) {
        // A paint never lets an error through to the toolkit; the fetch errors are handled below.
    }
}

bool TZebLargeImageDisplay::UpdateImage()
{
    return FController ? UpdateFromController(*FController) : UpdateWithoutController();
}

bool TZebLargeImageDisplay::UpdateWithoutController()
{
    SetHint({}, false);
    FLastFrame = -1;
    if (!FStaticImage) {
        if (ShowNoResultsText)
            ShowCentredMessage(rsNoResultsLoaded.Text());
        else
            FillBlack();
        return true;
    }
    if (!FStaticPending)
        return false; // the static picture is still in the buffer
    DrawPicture(*FStaticImage);
    FStaticPending = false;
    return true;
}

bool TZebLargeImageDisplay::UpdateFromController(TZebController& controller)
{
    const int32_t current = controller.GetCurrentFrame();
    const TResultsFrame* record = controller.GetFrame(current);
    const int32_t tag = controller.Tag();
    const TZebMask mask = controller.OverlayMask();
    if (!record) {
        // A set without frames yet keeps what its own last render left, but never shows another
        // set's picture: after a change of tab or controller it is black.
        if (tag == FLastTag && FLastFrame != -1)
            return false;
        FLastTag = tag;
        FLastFrame = -1;
        SetHint({}, false);
        FillBlack();
        return true;
    }
    const uint32_t generation = controller.PicturesGeneration(); // pictures dropped: read them again
    if (tag == FLastTag && current == FLastFrame && mask == FLastMask &&
        generation == FLastPicturesGeneration)
        return false;
    // The key is taken before the fetch, so a picture that cannot be read is not asked for again at
    // every paint.
    FLastFrame = current;
    FLastTag = tag;
    FLastMask = mask;
    FLastPicturesGeneration = generation;
    RenderFrame(controller, record->FrameNumber, current, mask);
    return true;
}

void TZebLargeImageDisplay::RenderFrame(
    TZebController& controller, int32_t frameNumber, int32_t currentFrame, TZebMask mask)
{
    int32_t result = -1;
    try {
        TImageHeader picture;
        result = mask == zebmtNone ? controller.GetFrameImage(frameNumber, picture)
                                   : controller.GetMaskedFrameImage(frameNumber, picture);
        if (result >= 0) {
            ShowPicture(controller, picture, currentFrame, mask);
            return;
        }
    } catch (const std::exception& error) {
        controller.ReportPictureFailure(frameNumber, error);
        result = -1;
    } catch (...) {
        result = -1;
    }
    if (result == -2)
        ShowImagesUnavailable();
    else
        ShowNoImage(mask);
    // A picture missing from a set that is still growing may be written later: the next paint asks again.
    if (result == -1 && controller.State() == zebsAnalysing)
        FLastFrame = -1;
}

void TZebLargeImageDisplay::ShowPicture(
    TZebController& controller, const TImageHeader& picture, int32_t currentFrame, TZebMask mask)
{
    DrawPicture(picture);
    DrawLetterbox(controller.AnalysisArea());
    DrawMaskFrame(mask);
    uint32_t timeCode = 0;
    if (controller.GetFrameTimeCode(currentFrame, timeCode))
        DrawTimeCode(timeCode);
    SetHint(PictureHint(mask), true);
}

void TZebLargeImageDisplay::ShowNoImage(TZebMask mask)
{
    ShowCentredMessage(rsNoImage.Text());
    SetHint(rsCurrentlyHighlighted.Text() + " (" + rsNoImage.Text() + ")", true);
    DrawMaskFrame(mask);
}

void TZebLargeImageDisplay::ShowImagesUnavailable()
{
    ShowCentredMessage(rsNoVxpFile.Text());
    SetHint(rsThumbnailsAreNotAvailable.Text(), true);
}

void TZebLargeImageDisplay::ShowCentredMessage(const std::string& message)
{
    FCanvas.Brush = {clBlack, bsSolid};
    FCanvas.FillRect(0, 0, FBuffer.width(), FBuffer.height());
    FCanvas.Font.Color = Grey;
    const int x = Rnd(FBuffer.width() / 2.0 - FCanvas.TextWidth(message) / 2.0);
    const int y = Rnd(FBuffer.height() / 2.0 - FCanvas.TextHeight(message) / 2.0);
    FCanvas.TextOut(x, y, message);
}

void TZebLargeImageDisplay::FillBlack()
{
    FCanvas.Brush = {clBlack, bsSolid};
    FCanvas.Pen.Style = psSolid;
    FCanvas.FillRect(0, 0, FBuffer.width(), FBuffer.height());
}

void TZebLargeImageDisplay::DrawPicture(const TImageHeader& picture)
{
    const int w = FBuffer.width(), h = FBuffer.height();
    // A picture that cannot be brought to screen leaves black, not the previous frame.
    FillBlack();
    const TDecimationSteps steps = DecimationSteps(picture.Width(), picture.Height(), w, h);
    const TPicturePoint whole{-1, -1};
    TImageHeader decimated;
    ExtractImageRegions(picture, decimated, whole, whole, whole, whole, whole, whole, steps.X, steps.Y);
    TImageHeader converted;
    const TImageHeader& shown = AsBGR24(decimated, converted);
    if (shown.Format() != pfBGR24 || shown.DataSize() < ImageDataSize(pfBGR24, shown.Width(), shown.Height()))
        return;
    // The client rectangle's corners: the stretched picture covers the whole buffer.
    DrawRGB24ToCanvas(shown.Data(), shown.Width(), shown.Height(), FCanvas, QPoint(0, 0), QPoint(w, h));
}

void TZebLargeImageDisplay::DrawLetterbox(TAnalysisArea area)
{
    const int w = FBuffer.width(), h = FBuffer.height();
    const std::optional<TLetterboxMargins> margins = LetterboxMargins(area, w, h);
    if (!margins)
        return;
    TZebCanvas::TStateScope state(FCanvas);
    FCanvas.Pen = {Grey, 1, psSolid};
    FCanvas.Brush.Style = bsClear;
    FCanvas.Rectangle(margins->Left, margins->Top, w - margins->Left - 1, h - 1 - margins->Top);
}

void TZebLargeImageDisplay::DrawTimeCode(uint32_t timeCode)
{
    const std::string caption = TimeCodeCaption(timeCode);
    if (caption.empty())
        return;
    TZebCanvas::TStateScope state(FCanvas);
    const int w = FBuffer.width(), h = FBuffer.height();
    FCanvas.Font.Size = TimeCodeFontSize(h, [this](int size) {
        FCanvas.Font.Size = size;
        return FCanvas.TextHeight("X");
    });
    const int textHeight = FCanvas.TextHeight("X");
    const int x = w - FCanvas.TextWidth(caption) - 5, y = h - textHeight - 3;
    // White on a black outline, readable on any picture.
    FCanvas.Brush.Style = bsClear;
    FCanvas.Font.Color = clBlack;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx != 0 || dy != 0)
                FCanvas.TextOut(x + dx, y + dy, caption);
    FCanvas.Font.Color = clWhite;
    FCanvas.TextOut(x, y, caption);
}

void TZebLargeImageDisplay::DrawMaskFrame(TZebMask kind)
{
    if (kind == zebmtNone)
        return;
    const int w = FBuffer.width(), h = FBuffer.height();
    TZebCanvas::TStateScope state(FCanvas);
    FCanvas.Brush.Style = bsClear;
    FCanvas.Pen = {MaskFrameColour(kind), 4, psSolid};
    FCanvas.Rectangle(1, 1, w - 2, h - 2);
    FCanvas.Pen = {clWhite, 1, psSolid};
    FCanvas.Rectangle(3, 3, w - 4, h - 4);
}

void TZebLargeImageDisplay::TextOutCentred(const std::string& text, int x, int y, TColour colour)
{
    TZebCanvas::TStateScope state(FCanvas);
    FCanvas.Brush.Style = bsClear;
    FCanvas.Font.Color = colour;
    FCanvas.TextOut(Rnd(x - FCanvas.TextWidth(text) / 2.0), y, text);
}

void TZebLargeImageDisplay::SetHint(const std::string& text, bool on)
{
    setToolTip(on ? QString::fromStdString(text) : QString());
}
