// Report objects of the output model: pages, bands and views. Every object
// is owned by its report (so the report's component list reaches all of them)
// and sits in its parent's ordered child list (pages in the report, bands and
// free-standing views on a page, views on a band).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/component.h"
#include "frmodel/fr_types.h"

namespace qr2fr {

class TfrxReport;
class TfrxDataSet;
class TfrxChild;

class TfrxComponent : public TComponent {
 public:
  TfrxComponent() = default;
  ~TfrxComponent() override;
  QR2FR_CLASS()

  TfrxComponent* Parent() const { return parent_; }
  // Moves the object to the end of parent's child list (nullptr detaches).
  virtual void SetParent(TfrxComponent* parent);
  const std::vector<TfrxComponent*>& Objects() const { return children_; }
  // The report this object belongs to (itself for a report), or nullptr.
  TfrxReport* Report() const;

  // Creates an object of class T owned by this object's report (by this
  // object when it belongs to no report) and parented by this object.
  template <class T>
  T& CreateChild() {
    TComponent& owner = OwnerForChildren();
    T& result = owner.Create<T>();
    result.SetParent(this);
    return result;
  }

  // Class name without "Tfrx" and without a trailing "View" ("Memo", "Page").
  std::string BaseName() const;
  // Gives the object its base name plus the lowest number no object of its
  // report uses yet ("Memo3").
  void CreateUniqueName();

  double Left = 0;
  double Top = 0;
  double Width = 0;
  double Height = 0;

  // An attribute of a loaded document that the model does not know, written
  // back after the attribute it followed (after: empty for the first place).
  struct KeptAttribute {
    std::string after;
    std::string name;
    std::string value;  // unescaped
  };
  // What a loaded document held beyond the model, written back so that a
  // resave loses nothing. Most objects have none, so it is made on demand.
  struct DocumentExtras {
    // Reference texts that resolved to no object, by property path.
    std::map<std::string, std::string, std::less<>> UnresolvedRefs;
    std::vector<KeptAttribute> KeptAttributes;
    // Property paths that the document wrote although they hold their
    // default (or nothing); written again so that a resave drops none.
    std::vector<std::string> StoredDefaults;
  };
  // The object's extras; empty ones when it has none.
  const DocumentExtras& Extras() const;
  DocumentExtras& MutableExtras();
  bool StoresDefault(std::string_view path) const;

 private:
  TComponent& OwnerForChildren();
  TfrxComponent* parent_ = nullptr;
  std::vector<TfrxComponent*> children_;
  std::unique_ptr<DocumentExtras> extras_;
};

// Stands in for an object of a class the model does not know, read from a
// document: written back with its class name, its attributes and its
// children as they were read.
class TfrxUnknownObject final : public TfrxComponent {
 public:
  explicit TfrxUnknownObject(std::string className);
  // Every object's own class descends from this one.
  const ClassInfo& Class() const override { return *info_; }
  static const ClassInfo& StaticClass();

 private:
  std::unique_ptr<ClassInfo> info_;
};

// Objects that a report prints (bands and views).
class TfrxReportComponent : public TfrxComponent {
  QR2FR_CLASS()
 public:
  std::string OnAfterPrint;
  std::string OnBeforePrint;
};

class TfrxPage : public TfrxComponent {
  QR2FR_CLASS()
 public:
  bool Visible = true;
};

class TfrxReportPage : public TfrxPage {
 public:
  static constexpr int kDefaultPaperSize = 9;  // A4

  QR2FR_CLASS()

  // Swaps paper width and height when the orientation changes, as the
  // library does, and lays the bands out again.
  void SetOrientation(TfrxOrientation orientation);
  // Width between the margins in pixels at 96 per inch.
  double PrintableWidth() const;
  // Gives every band on the page the printable width.
  void UpdateBandWidths();
  bool HasDefaultFont() const;

  TfrxFont Font;
  TfrxOrientation Orientation = TfrxOrientation::poPortrait;
  double PaperWidth = 210;
  double PaperHeight = 297;
  int PaperSize = kDefaultPaperSize;
  double LeftMargin = 10;
  double RightMargin = 10;
  double TopMargin = 10;
  double BottomMargin = 10;
  int Columns = 0;
  bool MirrorMargins = false;
  double ColumnWidth = 0;
  std::vector<std::string> ColumnPositions;
  TColor Color = clNone;
  TfrxFrame Frame;
  bool LargeDesignHeight = false;
  bool PrintIfEmpty = true;
  bool PrintOnPreviousPage = false;
  std::vector<std::string> HGuides;
  std::vector<std::string> VGuides;
  std::string OnAfterPrint;
  std::string OnBeforePrint;
  std::string OnManualBuild;
};

// ---- bands -----------------------------------------------------------------

class TfrxBand : public TfrxReportComponent {
 public:
  ~TfrxBand() override;
  QR2FR_CLASS()

  // Placing a band on a report page gives it the page's printable width.
  void SetParent(TfrxComponent* parent) override;
  // Assigns the band's own font; the band stops following its page's font.
  void SetFont(const TfrxFont& font);

  TfrxFont Font;
  bool ParentFont = true;
  bool Vertical = false;
  bool Visible = true;
  std::string OnAfterCalcHeight;
  bool AllowSplit = false;
  ComponentRef<TfrxChild> Child;
  bool KeepChild = false;
  std::string OutlineText;
  bool PrintChildIfInvisible = false;
  bool StartNewPage = false;
  bool Stretched = false;
};

class TfrxReportTitle : public TfrxBand {
  QR2FR_CLASS()
};

class TfrxReportSummary : public TfrxBand {
  QR2FR_CLASS()
};

class TfrxPageHeader : public TfrxBand {
  QR2FR_CLASS()
 public:
  bool PrintOnFirstPage = true;
};

class TfrxPageFooter : public TfrxBand {
  QR2FR_CLASS()
 public:
  bool PrintOnFirstPage = true;
  bool PrintOnLastPage = true;
};

class TfrxHeader : public TfrxBand {
  QR2FR_CLASS()
 public:
  bool ReprintOnNewPage = false;
};

class TfrxFooter : public TfrxBand {
  QR2FR_CLASS()
};

class TfrxGroupHeader : public TfrxBand {
  QR2FR_CLASS()
 public:
  std::string Condition;
  bool DrillDown = false;
  bool KeepTogether = false;
  bool ReprintOnNewPage = false;
  bool ResetPageNumbers = false;
};

class TfrxGroupFooter : public TfrxBand {
  QR2FR_CLASS()
};

class TfrxDataBand : public TfrxBand {
  QR2FR_CLASS()
 public:
  // The dataset's user name when bound, otherwise the name last set.
  std::string GetDataSetName() const;

  int Columns = 0;
  double ColumnWidth = 0;
  double ColumnGap = 0;
  ComponentRef<TfrxDataSet> DataSet;
  std::string DataSetName;
  bool KeepFooter = false;
  bool KeepHeader = false;
  bool KeepTogether = false;
  bool PrintIfDetailEmpty = false;
  int RowCount = 0;
};

class TfrxMasterData : public TfrxDataBand {
  QR2FR_CLASS()
};

class TfrxDetailData : public TfrxDataBand {
  QR2FR_CLASS()
};

class TfrxSubdetailData : public TfrxDataBand {
  QR2FR_CLASS()
};

class TfrxChild : public TfrxBand {
  QR2FR_CLASS()
};

// ---- views -----------------------------------------------------------------

class TfrxView : public TfrxReportComponent {
  QR2FR_CLASS()
 public:
  // Assigns the view's own font; the view stops following its parent's font.
  void SetFont(const TfrxFont& font);
  std::string GetDataSetName() const;

  TfrxAlign Align = TfrxAlign::baNone;
  TfrxShiftMode ShiftMode = TfrxShiftMode::smAlways;
  bool Printable = true;
  bool Visible = true;
  std::string OnAfterData;
  std::string OnPreviewClick;
  TColor Color = clNone;
  std::string DataField;
  ComponentRef<TfrxDataSet> DataSet;
  std::string DataSetName;
  std::string Description;
  TfrxFont Font;
  TfrxFrame Frame;
  bool ParentFont = true;
  TfrxBrushStyle BrushStyle = TfrxBrushStyle::bsSolid;
};

// Text views; the text is written last, as "Text".
class TfrxCustomMemoView : public TfrxView {
  QR2FR_CLASS()
 public:
  TfrxStretchMode StretchMode = TfrxStretchMode::smDontStretch;
  bool AutoWidth = false;
  bool AllowHTMLTags = false;
  bool AllowExpressions = true;
  double CharSpacing = 0;
  bool Clipped = true;
  TfrxDisplayFormat DisplayFormat;
  double GapX = 2;
  double GapY = 1;
  TfrxHAlign HAlign = TfrxHAlign::haLeft;
  bool HideZeros = false;
  double LineSpacing = 2;
  std::vector<std::string> Memo;  // the text, line by line
  double ParagraphGap = 0;
  int Rotation = 0;
  bool RTLReading = false;
  bool SuppressRepeated = false;
  bool Underlines = false;
  bool WordBreak = false;
  bool WordWrap = true;
  bool Wysiwyg = true;
  TfrxVAlign VAlign = TfrxVAlign::vaTop;
};

class TfrxMemoView : public TfrxCustomMemoView {
  QR2FR_CLASS()
};

// System texts (page numbers, dates); not a kind of TfrxMemoView.
class TfrxSysMemoView : public TfrxCustomMemoView {
  QR2FR_CLASS()
};

class TfrxPictureView : public TfrxView {
  QR2FR_CLASS()
 public:
  void SetAutoSize(bool value);

  bool AutoSize = false;
  bool Center = false;
  std::string FileLink;
  std::string PictureData;    // the embedded picture as stored (hex digits), if any
  bool HightQuality = false;  // the library's spelling
  bool KeepAspectRatio = true;
  bool Stretched = true;
  bool Transparent = false;
  TColor TransparentColor = clWhite;
};

class TfrxLineView : public TfrxView {
  QR2FR_CLASS()
 public:
  bool ArrowStart = false;
  bool ArrowEnd = false;
  bool Diagonal = false;
  // Held by the view in memory; not a published property, so never stored.
  TColor LineColor = clBlack;
};

class TfrxShapeView : public TfrxView {
  QR2FR_CLASS()
 public:
  int Curve = 0;
  TfrxShapeKind Shape = TfrxShapeKind::skRectangle;
};

class TfrxRichView : public TfrxView {
  QR2FR_CLASS()
 public:
  TfrxStretchMode StretchMode = TfrxStretchMode::smDontStretch;
  double GapX = 2;
  double GapY = 1;
  std::string RichText;  // the content as RTF
};

class TfrxBarCodeView : public TfrxView {
  QR2FR_CLASS()
 public:
  TfrxBarType BarType = TfrxBarType::bcCode39;
  bool CalcCheckSum = false;
  std::string Expression;
  int Rotation = 0;
  bool ShowText = true;
  std::string Text;  // empty, so that a view without text reads back as written
  double WideBarRatio = 2;
  double Zoom = 1;
  // Colour of the bars in the view's barcode engine; held in memory only.
  TColor BarColor = clBlack;
};

}  // namespace qr2fr
