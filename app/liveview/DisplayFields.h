#pragma once

// The five adjustable values of the camera's picture: where each sits in the display record,
// which attribute bit offers it and where the attribute record keeps its range. The names are
// untranslated: they key the adjustment list's rows, which show them translated in the
// VideoSessionDlg context.

#include "records/Records.h"

#include <QtGlobal>

#include <array>
#include <utility>

namespace liveview {

enum class DisplayField { Brightness, Contrast, Hue, Saturation, Sharpness };

struct DisplayItem {
    DisplayField field;
    const char* name;
    uint32_t attributeBit;
};

inline constexpr std::array<DisplayItem, 5> kDisplayItems{{
    {DisplayField::Brightness, QT_TRANSLATE_NOOP("VideoSessionDlg", "Brightness"), records::kDisplayBrightness},
    {DisplayField::Contrast, QT_TRANSLATE_NOOP("VideoSessionDlg", "Contrast"), records::kDisplayContrast},
    {DisplayField::Hue, QT_TRANSLATE_NOOP("VideoSessionDlg", "Hue"), records::kDisplayHue},
    {DisplayField::Saturation, QT_TRANSLATE_NOOP("VideoSessionDlg", "Saturation"), records::kDisplaySaturation},
    {DisplayField::Sharpness, QT_TRANSLATE_NOOP("VideoSessionDlg", "Sharpness"), records::kDisplaySharpness},
}};

int16_t DisplayValue(const SMsgAVIoctrlVideoDisplay& record, DisplayField field);
// Changes exactly the field's two bytes of the record.
void SetDisplayValue(SMsgAVIoctrlVideoDisplay& record, DisplayField field, int value);
// Minimum and maximum the camera gives for the field.
std::pair<int, int> DisplayRange(const SMsgAVIoctrlGetAttributeResp& attribute, DisplayField field);

} // namespace liveview
