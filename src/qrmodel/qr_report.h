// The report object: page set-up, units, zoom, frame, font, dataset and the
// designer settings a stored report carries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qrmodel/qr_controls.h"
#include "qrmodel/qr_data.h"

namespace qr2fr::qr {

class TQuickRep;

// Tenths of a millimetre in one unit of u (page lengths are held in tenths of
// a millimetre and read in the report's units). Characters count a character
// cell of a tenth of an inch (10 characters per inch); Pixels use the screen
// resolution; Native is the tenth of a millimetre itself.
double TenthMmPerUnit(TQRUnit u);

// Page set-up. Lengths are kept in tenths of a millimetre and converted to and
// from the owning report's Units by the accessors.
class TQRPage final : public TPersistent {
  QR2FR_CLASS()
 public:
  explicit TQRPage(const TQuickRep& report) : report_(report) {}

  int Columns = 1;
  TPrinterOrientation Orientation = TPrinterOrientation::poPortrait;
  TQRPaperSize PaperSize = TQRPaperSize::A4;
  bool Ruler = true;
  bool Continuous = false;

  // In the report's current Units.
  double BottomMargin() const { return FromNative(native_.bottom); }
  double TopMargin() const { return FromNative(native_.top); }
  double LeftMargin() const { return FromNative(native_.left); }
  double RightMargin() const { return FromNative(native_.right); }
  double Length() const { return FromNative(native_.length); }
  double Width() const { return FromNative(native_.width); }
  double ColumnSpace() const { return FromNative(native_.columnSpace); }
  void SetBottomMargin(double v) { native_.bottom = ToNative(v); }
  void SetTopMargin(double v) { native_.top = ToNative(v); }
  void SetLeftMargin(double v) { native_.left = ToNative(v); }
  void SetRightMargin(double v) { native_.right = ToNative(v); }
  void SetLength(double v) { native_.length = ToNative(v); }
  void SetWidth(double v) { native_.width = ToNative(v); }
  void SetColumnSpace(double v) { native_.columnSpace = ToNative(v); }

  // The stored list Page.Values (tenths of a millimetre): bottom margin,
  // length, top margin, width, left margin, right margin, column space.
  void SetValues(const std::vector<double>& values);
  std::vector<double> Values() const;

 private:
  double FromNative(double v) const;
  double ToNative(double v) const;

  struct Lengths {
    double bottom = 100, length = 2970, top = 100, width = 2100, left = 100, right = 100,
           columnSpace = 0;
  };
  const TQuickRep& report_;
  Lengths native_;
};

class TQRPrinterSettings final : public TPersistent {
  QR2FR_CLASS()
 public:
  int Copies = 1;
  bool Duplex = false;
  TQRBin OutputBin = TQRBin::Auto;
  int FirstPage = 0;
  int LastPage = 0;
};

class TQRLabelSettings final : public TPersistent {
  QR2FR_CLASS()
 public:
  int FirstLabel = 0;
  int LabelCount = 0;
};

class TQuickRep : public TCustomPanel {
  QR2FR_CLASS()
 public:
  TQuickRep();

  TQRPage Page{*this};
  TQRUnit Units = TQRUnit::MM;
  int Zoom = 100;
  std::string ReportTitle;
  ComponentRef<TDataSet> DataSet;
  TQRFrame Frame;
  std::int64_t Options = kFirstPageHeader | kLastPageFooter;
  std::vector<std::string> Description;
  TQRPrinterSettings PrinterSettings;
  TQRLabelSettings LabelSettings;
  bool SnapToGrid = true;
  bool PrintIfEmpty = true;
  bool ShowProgress = true;
};

class TDesignQuickReport final : public TQuickRep {
  QR2FR_CLASS()
};

}  // namespace qr2fr::qr
