/*
 * Turns the graph widget's size and scale into plot measurements: 32-pixel margins on each side, a
 * cursor three quarters across the plot, and pixel rows for trace values, extended failures,
 * diagnostics and band lines. Each height is counted down from the plot top, so larger values give
 * smaller rows. TZebGraphWindow uses a geometry, a zoom and the current frame to find the first
 * and last frames the plot's walk covers.
 */
#include "views/ZebGraphGeometry.h"

TZebGraphScale GraphScaleOf(uint8_t analysisAlgorithmVersion)
{
    return analysisAlgorithmVersion >= 0x30 ? ScaleExpanded : ScaleStandard;
}

TZebGraphGeometry::TZebGraphGeometry(int width, int height, TZebGraphScale scale)
    : W(width),
      H(height),
      PW(width - 64),
      PH(height - 64),
      CO(Rnd(3.0 * (PW / 4.0))),
      Scale(scale)
{
}

// Worked example with PH 350: the standard scale puts value 500 (5 tenths) at 350 - 50 = 300. The
// expanded scale puts 500 at 350 - 100 = 250, and 1000 at 250 - 50 = 200, so it is twice as steep
// below 500.
int TZebGraphGeometry::UnboundedValueHeight(int32_t value) const
{
    const int32_t tenths = value / 100;
    if (Scale == ScaleStandard)
        return PH - Rnd(tenths * PH / 35.0);
    if (value <= 500)
        return PH - Rnd32(float(tenths) * float(PH) / 17.5f);
    return PH - Rnd32(5.0f * float(PH) / 17.5f) - Rnd(((value - 500) / 100) * PH / 35.0);
}

int TZebGraphGeometry::ValueHeight(int32_t value) const
{
    const int height = UnboundedValueHeight(value);
    return height < 1 ? 1 : height;
}

int TZebGraphGeometry::ExtendedHeight(int32_t value) const
{
    // The product is taken in 64 bits so that large values times PH cannot overflow int.
    const int64_t scaled = int64_t(value) * (Scale == ScaleStandard ? 10 : 15) * PH;
    return PH - Rnd(double(scaled) / 35.0);
}

int TZebGraphGeometry::DiagnosticHeight(int32_t value) const
{
    return PH - Rnd32(float(value) * float(PH) / (Scale == ScaleStandard ? 50.25f : 25.5f));
}

// This is the height of value 500 on the standard scale: 5 tenths times PH / 35 equals PH / 7.
int TZebGraphGeometry::StandardFailLineY() const { return T + PH - Rnd(PH / 7.0); }

int TZebGraphGeometry::FailLineY() const
{
    return Scale == ScaleStandard ? StandardFailLineY() : T + PH - Rnd32(float(PH) / 3.5f);
}

int TZebGraphGeometry::ThresholdBarTop() const
{
    return Rnd(FailLineY() + PH / (Scale == ScaleStandard ? 56.0 : 36.0) - 1);
}

int TZebGraphGeometry::CautionTop() const
{
    return T + PH - (Scale == ScaleStandard ? Rnd(1.4 * PH / 11.2) : Rnd(1.4 * PH / 5.4));
}

int TZebGraphGeometry::CautionBottom() const
{
    return T + PH - (Scale == ScaleStandard ? Rnd(0.6 * PH / 8.5) : Rnd(0.6 * PH / 4.25));
}

int TZebGraphGeometry::GridLineY(int k) const
{
    if (k == 1 && Scale == ScaleExpanded)
        return FailLineY();
    return T + PH - Rnd(k * PH / 7.0);
}

int TZebGraphGeometry::SubliminalLineY() const
{
    return Rnd(FailLineY() + PH / (Scale == ScaleStandard ? 56.0 : 36.0));
}

TZebGraphWindow::TZebGraphWindow(const TZebGraphGeometry& geometry, double zoom, int32_t current)
    : Ppf(8.0 * zoom),
      Cur(current)
{
    // Worked example with CO 300, PW 400, zoom 0.5 (Ppf 4) and Cur 100: First is Rnd64(100 - 75 -
    // 1) = 24 and StartX is 300 - 77 * 4 = -8, so the walk starts left of the plot. Last is
    // Rnd64(25 + 101) = 126.
    First = Rnd64(Cur - geometry.CO / Ppf - 1.0);
    StartX = geometry.CO - double(Cur - First + 1) * Ppf;
    Last = Rnd64((geometry.PW - geometry.CO) / Ppf + Cur + 1.0);
}
