#pragma once
// What the information grid tests share: a controller over a results file written from a chosen
// header and records (opened as the main window opens one), the cells a grid painted by row and
// column, and a rendered grid to read fill pixels from.
#include "results/controller/ZebController.h"
#include "tests/support/ResultsFileWriter.h"
#include "tests/support/TempDirectory.h"
#include "views/ZebInformationGridBase.h"

#include "ViewTestSupport.h"

#include <QImage>

#include <memory>
#include <string>
#include <vector>

class TGridSetFixture {
    TTempDirectory FDirectory; // outlives the controller, which keeps its files open

public:
    explicit TGridSetFixture(
        const TFixtureResultsFile& file, const std::string& name = "set.vxr", int32_t tag = 0)
    {
        const std::string path = FDirectory.File(name);
        file.WriteTo(path);
        Controller = std::make_unique<TZebController>(path, tag);
        Controller->Open();
        Controller->ReadNewFrames();
    }

    TZebController* operator->() const { return Controller.get(); }
    TZebController* get() const { return Controller.get(); }

    std::unique_ptr<TZebController> Controller;
};

// `count` passing records; total 0 (complete) unless given.
inline TFixtureResultsFile GridSetFile(uint32_t count, uint32_t frameTotal = 0)
{
    TFixtureResultsFile file;
    file.Header.FrameTotal = frameTotal;
    file.Records = NumberedFixtureRecords(0, count);
    return file;
}

// The cells of one row in drawing order (the label is the one at x 1).
inline std::vector<TGridCell> RowCells(const TZebInformationGridBase& grid, int row)
{
    std::vector<TGridCell> cells;
    for (const TGridCell& cell : grid.PaintedCells())
        if (cell.Y == GridLayout::RowY(row))
            cells.push_back(cell);
    return cells;
}

inline const TGridCell& LabelCell(const std::vector<TGridCell>& row)
{
    for (const TGridCell& cell : row)
        if (cell.X == GridLayout::LabelX)
            return cell;
    throw std::logic_error("no label cell in the row");
}

// The value cells of a row, left to right.
inline std::vector<TGridCell> ValueCells(const TZebInformationGridBase& grid, int row)
{
    std::vector<TGridCell> cells;
    for (const TGridCell& cell : RowCells(grid, row))
        if (cell.X != GridLayout::LabelX)
            cells.push_back(cell);
    return cells;
}

inline QImage RenderGrid(QWidget& grid)
{
    QImage image(grid.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    grid.render(&image);
    return image;
}

// The fill of a cell read just inside its top-left corner, clear of the outline and of the text.
inline TColour CellFillPixel(const QImage& image, const TGridCell& cell)
{
    return PixelAt(image, cell.X + 2, cell.Y + 1);
}
