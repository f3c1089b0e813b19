#include "DisplayFields.h"

namespace liveview {

namespace {

int16_t SMsgAVIoctrlVideoDisplay::*Member(DisplayField field) {
    switch (field) {
    case DisplayField::Brightness:
        return &SMsgAVIoctrlVideoDisplay::brightness;
    case DisplayField::Contrast:
        return &SMsgAVIoctrlVideoDisplay::contrast;
    case DisplayField::Hue:
        return &SMsgAVIoctrlVideoDisplay::hue;
    case DisplayField::Saturation:
        return &SMsgAVIoctrlVideoDisplay::saturation;
    case DisplayField::Sharpness:
        break;
    }
    return &SMsgAVIoctrlVideoDisplay::sharpness;
}

} // namespace

int16_t DisplayValue(const SMsgAVIoctrlVideoDisplay& record, DisplayField field) {
    return record.*Member(field);
}

void SetDisplayValue(SMsgAVIoctrlVideoDisplay& record, DisplayField field, int value) {
    record.*Member(field) = static_cast<int16_t>(value);
}

std::pair<int, int> DisplayRange(const SMsgAVIoctrlGetAttributeResp& a, DisplayField field) {
    switch (field) {
    case DisplayField::Brightness:
        return {a.brightness_min, a.brightness_max};
    case DisplayField::Contrast:
        return {a.contrast_min, a.contrast_max};
    case DisplayField::Hue:
        return {a.hue_min, a.hue_max};
    case DisplayField::Saturation:
        return {a.saturation_min, a.saturation_max};
    case DisplayField::Sharpness:
        break;
    }
    return {a.sharpness_min, a.sharpness_max};
}

} // namespace liveview
