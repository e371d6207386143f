#pragma once
// The film strip: a row of film cells around one controller's current frame. Each cell shows the
// frame's timecode, a thumbnail of its picture and four hazard lamps (luminance flash, red flash,
// spatial pattern, extended failure); a failing frame's cell has a blue surround and the current
// frame's thumbnail an orange outline. The strip has no scrolling of its own: every paint lays the
// cells out afresh so that the current frame sits near three quarters of the width.
//
// The strip keeps no results, only a small cache of thumbnails. The controller is borrowed.
#include "results/model/Colour.h"
#include "views/ZebCanvas.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <deque>
#include <vector>

class TZebController;
struct TResultsFrame;

// Where the cells of one paint go: CellCount cells of CellWidth pixels from FirstX on, so that the last
// one ends 5 pixels before the right edge and the first is cut at the left. Cell k shows the frame
// First + k + 1.
struct TZebStripLayout {
    int CellWidth = 1;
    int CellCount = 0;
    int FirstX = 0;
    int64_t First = 0;

    static TZebStripLayout Of(int width, int cellWidth, int32_t currentFrame);
    int CellX(int k) const { return FirstX + k * CellWidth; }
    int64_t FrameOfCell(int k) const { return First + k + 1; }
};

class TZebFrameSequenceDisplay : public QWidget {
    Q_OBJECT

public:
    static constexpr int ThumbnailWidthInset = 13; // a thumbnail is the cell less these
    static constexpr int ThumbnailHeightInset = 33;
    static constexpr size_t ThumbnailCacheSize = 50; // more than this: the oldest goes before the next
    static constexpr TColour CurrentCellOutlineColour = MakeColour(255, 128, 0);
    static constexpr int CellTop = 5; // the cells' top row

    explicit TZebFrameSequenceDisplay(QWidget* parent = nullptr);
    ~TZebFrameSequenceDisplay() override;

    // The controller shown (nullptr: empty cells). Another controller empties the thumbnail cache; the
    // one already held (same object, same Tag) keeps it, since the main window hands the strip its
    // controller on every display update, unless it has dropped its own pictures meanwhile. A controller is only freed after the strip has been given
    // its successor or nullptr, so a new controller at a freed one's address never finds old pictures.
    // No repaint.
    TZebController* Controller() const { return FController; }
    void SetController(TZebController* controller);
    void ClearCache();

    // False when the strip's pictures could not be loaded; it then paints a failure text instead.
    bool PicturesLoaded() const { return !FCell.isNull(); }
    // The frame numbers whose thumbnails are cached, oldest first.
    std::vector<int32_t> CachedFrames() const;
    // Pictures asked of the controller for thumbnails since the strip was created.
    int64_t ThumbnailFetches() const { return FThumbnailFetches; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct TZebCachedBitmap {
        int32_t FFrame;
        QImage FBitmap;
    };

    void LoadPictures();
    void Paint();
    void PaintFailureText();
    void DrawCell(int x, int y, const TResultsFrame* record);
    void DrawCurrentCellOutline(int x);
    QImage GetThumbnail(int32_t frameNumber);
    // Draws the frame's picture (or the text saying why there is none) on the new thumbnail; true when
    // the thumbnail may be cached.
    bool DrawThumbnail(int32_t frameNumber, QImage& bitmap);
    const TZebCachedBitmap* FindCached(int32_t frameNumber) const;

    TZebCanvas FCanvas;
    QImage FCell;
    QImage FCellSurround;
    QImage FNotFailedLed;
    QImage FExtendedLed;
    QImage FFlashLed;
    QImage FRedLed;
    QImage FSpatialLed;
    TZebController* FController = nullptr;
    int32_t FControllerTag = 0;
    uint32_t FPicturesGeneration = 0; // of the controller, when the cache was last emptied
    std::deque<TZebCachedBitmap> FThumbnailCache;
    int64_t FThumbnailFetches = 0;
};
