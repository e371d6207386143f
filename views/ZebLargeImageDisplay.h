#pragma once
// The large frame display: the picture of one controller's current frame, optionally with the chosen
// hazard mask blended in and framed in the mask's colour, an outline of the analysed area for
// letterboxed and cut-out analyses, the frame's timecode in the bottom-right corner and a tooltip that
// says what is shown. Without pictures it shows a grey message on black; without a controller "No
// Results Loaded" (or plain black, or a static picture given instead).
//
// The display renders into an off-screen buffer only when what it shows changes, that is when the
// current frame, the controller's Tag (one per tab) or its overlay mask differs from the last render,
// after Refresh, after a resize and after a change of controller; every other paint copies the buffer.
// The controller is borrowed and read at paint time, on the GUI thread.
#include "results/model/ResultsTypes.h"
#include "views/ZebCanvas.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

class TImageHeader;
class TZebController;

class TZebLargeImageDisplay : public QWidget {
    Q_OBJECT

public:
    explicit TZebLargeImageDisplay(QWidget* parent = nullptr);
    ~TZebLargeImageDisplay() override;

    // The controller shown (nullptr: none). Handing over another controller renders afresh at the next
    // paint; handing over the same one changes nothing. No repaint of its own.
    TZebController* Controller() const { return FController; }
    void SetController(TZebController* controller);

    // Without a controller or static picture: "No Results Loaded" (true) or plain black (false).
    bool ShowNoResultsText = true;

    // A caption drawn in grey over whatever is shown, centred across, its top at mid-height.
    const std::string& Text() const { return FText; }
    void SetText(std::string text);

    // A copy of the picture is shown while there is no controller; it replaces any earlier one.
    void SetStaticImage(const TImageHeader& image);

    // Renders the current frame afresh now (the main window calls it after loading results) and
    // repaints.
    void Refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The next update draws the buffer afresh, whatever the redraw key says.
    void RenderAfresh();
    // Brings the buffer to the control's size (a new buffer is rendered afresh) and renders into it
    // what has changed. Never throws.
    void UpdateBuffer();
    // Each returns whether it drew the buffer afresh.
    bool UpdateImage();
    bool UpdateWithoutController();
    bool UpdateFromController(TZebController& controller);

    void RenderFrame(TZebController& controller, int32_t frameNumber, int32_t currentFrame, TZebMask mask);
    void ShowPicture(
        TZebController& controller, const TImageHeader& picture, int32_t currentFrame, TZebMask mask);
    void ShowNoImage(TZebMask mask);
    void ShowImagesUnavailable();
    // Black, with the message in grey in the middle.
    void ShowCentredMessage(const std::string& message);
    void FillBlack();

    void DrawPicture(const TImageHeader& picture);
    void DrawLetterbox(TAnalysisArea area);
    void DrawTimeCode(uint32_t timeCode);
    void DrawMaskFrame(TZebMask kind);
    void TextOutCentred(const std::string& text, int x, int y, TColour colour);
    // The tooltip; switched off it is empty.
    void SetHint(const std::string& text, bool on);

    TZebCanvas FCanvas;
    QImage FBuffer;
    std::unique_ptr<TImageHeader> FStaticImage;
    bool FStaticPending = false;
    // The redraw key of the last render; FLastFrame -1 asks for a new one.
    int32_t FLastFrame = -1;
    int32_t FLastTag = 0;
    TZebMask FLastMask = zebmtNone;
    uint32_t FLastPicturesGeneration = 0;
    std::string FText;
    TZebController* FController = nullptr;
};
