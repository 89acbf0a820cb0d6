// Views for the printable objects that are not text: shapes, pictures, rich
// text and barcodes. Each creates one view owned by band.
#pragma once

#include <string>

#include "frmodel/fr_components.h"
#include "qrmodel/qr_printables.h"

namespace qr2fr {

class TQrFrpConvert;
struct PassState;

void ConvertShape(TQrFrpConvert& converter, const qr::TQRShape& shape, TfrxBand& band,
                  const PassState& pass);
void ConvertImage(const qr::TQRImage& image, TfrxBand& band, const PassState& pass);
void ConvertDBImage(TQrFrpConvert& converter, const qr::TQRDesignDBImage& image, TfrxBand& band,
                    const PassState& pass);
void ConvertRichText(const qr::TQRRichText& rich, TfrxBand& band, const PassState& pass);
void ConvertBarcode(TQrFrpConvert& converter, const qr::TBarCode& barcode, TfrxBand& band,
                    const PassState& pass);

// "[DS."FIELD"]": a whole text, picture or barcode bound to one field.
std::string FieldReference(const std::string& dataset, const std::string& field);
// The object's font as a view font (character set kept).
TfrxFont ConvertFont(const qr::TFont& font);

}  // namespace qr2fr
