// Bands of a report. The specialised classes fix their band type; a plain
// TQRBand takes the one stored.
#pragma once

#include <string>
#include <vector>

#include "qrmodel/qr_controls.h"
#include "qrmodel/qr_data.h"

namespace qr2fr::qr {

// Bands hold a Size without position, so Size.Values is read as two numbers, Height and Width.
class TQRCustomBand : public TCustomPanel {
  QR2FR_CLASS()
 public:
  TQRCustomBand();

  // This default holds for a plain TQRBand until a stored BandType arrives; the other band classes
  // overwrite it in their constructors.
  TQRBandType BandType = TQRBandType::rbTitle;
  TQRFrame Frame;
  TQRSize Size{false};
  bool AlignToBottom = false;
  bool ForceNewColumn = false;
  bool ForceNewPage = false;
  bool TransparentBand = false;
  ComponentRef<TQRCustomBand> LinkBand;

  // Whether the class decides the band type (the stored one is then ignored).
  bool BandTypeFixed() const { return bandTypeFixed_; }

 protected:
  // This sets both the type and the flag, which makes the BandType setter ignore the stream. It is
  // called from constructors, before any property is loaded.
  void FixBandType(TQRBandType type) {
    BandType = type;
    bandTypeFixed_ = true;
  }

 private:
  bool bandTypeFixed_ = false;
};

class TQRBand : public TQRCustomBand {
  QR2FR_CLASS()
};

class TQRDesignBand final : public TQRBand {
  QR2FR_CLASS()
 public:
  std::string Expression;
  bool NotOnFirstPage = false;
  bool BlockDelete = false;
};

class TQRChildBand : public TQRCustomBand {
  QR2FR_CLASS()
 public:
  // Child bands always report rbChild.
  TQRChildBand() { FixBandType(TQRBandType::rbChild); }
  ComponentRef<TQRCustomBand> ParentBand;
};

class TQRDesignChildBand final : public TQRChildBand {
  QR2FR_CLASS()
 public:
  std::string Expression;
  bool BlockDelete = false;
};

class TQRGroup : public TQRCustomBand {
  QR2FR_CLASS()
 public:
  // A group always acts as a group header; its footer is a separate band reached through
  // FooterBand.
  TQRGroup() { FixBandType(TQRBandType::rbGroupHeader); }
  std::string Expression;
  ComponentRef<TQRCustomBand> FooterBand;
  ComponentRef<TComponent> Master;
  bool ReprintOnNewPage = false;
};

class TQRDesignGroup final : public TQRGroup {
  QR2FR_CLASS()
 public:
  std::string PrintExpression;
  bool BlockDelete = false;
};

class TQRSubDetail : public TQRCustomBand {
  QR2FR_CLASS()
 public:
  TQRSubDetail() { FixBandType(TQRBandType::rbSubDetail); }
  ComponentRef<TDataSet> DataSet;
  ComponentRef<TComponent> Master;
  ComponentRef<TQRCustomBand> FooterBand;
  ComponentRef<TQRCustomBand> HeaderBand;
  bool PrintBefore = false;
  bool PrintIfEmpty = true;
};

class TQRDesignSubDetail final : public TQRSubDetail {
  QR2FR_CLASS()
 public:
  bool BlockDelete = false;
};

class TQRLoopBand final : public TQRCustomBand {
  QR2FR_CLASS()
 public:
  // Loop bands share TQRSubDetail's band type.
  TQRLoopBand() { FixBandType(TQRBandType::rbSubDetail); }
  ComponentRef<TComponent> Master;
  int PrintCount = 0;
  bool PrintBefore = false;
};

class TQRStringsBand final : public TQRCustomBand {
  QR2FR_CLASS()
 public:
  // Strings bands share the same sub-detail band type, and their Items list is loaded through the
  // Items.Strings spelling.
  TQRStringsBand() { FixBandType(TQRBandType::rbSubDetail); }
  ComponentRef<TComponent> Master;
  std::vector<std::string> Items;
  bool PrintBefore = false;
};

}  // namespace qr2fr::qr
