/*
 * Works out the pairs of bitmap and attribute that show one cell's picture. cellForms reads the
 * cell's eight bitmap bytes and its attribute, asks pixelLook for the look of its set and clear
 * pixels, and gets each form's allowed attributes from attributesWithLooks. Forms whose attribute
 * set comes out empty are dropped, and `current` is then found by matching the cell's own bytes
 * against what is left.
 */
#include "files/cell_forms.h"

#include "files/screen_picture.h"

namespace {

// The attribute values under which clear pixels look `clearLook` and set
// pixels `setLook`; a look of -1 is not asked for.
std::bitset<256> attributesWithLooks(int clearLook, int setLook) {
    std::bitset<256> allowed;
    for (int value = 0; value < 256; ++value) {
        const auto attribute = static_cast<std::uint8_t>(value);
        // A negative look leaves that side open, so (-1, look) collects every attribute whose set
        // pixels show `look`, whatever its paper shows.
        if ((clearLook < 0 || pixelLook(attribute, false) == clearLook) &&
            (setLook < 0 || pixelLook(attribute, true) == setLook)) {
            allowed.set(static_cast<std::size_t>(value));
        }
    }
    return allowed;
}

CellForm fixedForm(const std::array<std::uint8_t, 8>& rows, const std::bitset<256>& attributes) {
    return {false, rows, attributes};
}

}  // namespace

CellForms cellForms(const Screen& screen, int cx, int cy) {
    std::array<std::uint8_t, 8> rows{};
    bool anySet = false;
    bool anyClear = false;
    for (int r = 0; r < 8; ++r) {
        rows[static_cast<std::size_t>(r)] = screen[cellRowOffset(cx, cy, r)];
        anySet = anySet || rows[static_cast<std::size_t>(r)] != 0;
        anyClear = anyClear || rows[static_cast<std::size_t>(r)] != 0xFF;
    }
    const std::uint8_t attribute = screen[attributeOffset(cx, cy)];
    const int setLook = pixelLook(attribute, true);
    const int clearLook = pixelLook(attribute, false);

    CellForms result;
    // Both kinds of pixel are present and they look different, so the bitmap is fixed up to
    // inversion; `current` stays 0, since the cell's own attribute gives exactly these two looks.
    if (anySet && anyClear && setLook != clearLook) {
        std::array<std::uint8_t, 8> inverted{};
        for (std::size_t r = 0; r < 8; ++r) {
            inverted[r] = static_cast<std::uint8_t>(~rows[r]);
        }
        result.forms.push_back(fixedForm(rows, attributesWithLooks(clearLook, setLook)));
        result.forms.push_back(fixedForm(inverted, attributesWithLooks(setLook, clearLook)));
        return result;
    }

    // Every pixel shows one look here: setLook when any bit is set (all set, or mixed with equal
    // looks), otherwise clearLook for an all-clear cell.
    const int look = anySet ? setLook : clearLook;
    const std::array<std::uint8_t, 8> noBits{};
    std::array<std::uint8_t, 8> allBits{};
    allBits.fill(0xFF);
    const CellForm candidates[] = {
        fixedForm(noBits, attributesWithLooks(look, -1)),
        fixedForm(allBits, attributesWithLooks(-1, look)),
        {true, rows, attributesWithLooks(look, look)},
    };
    for (const CellForm& form : candidates) {
        if (form.attributes.any()) {
            result.forms.push_back(form);
        }
    }
    // The cell's own encoding is in the first form that has its bitmap and
    // its attribute.
    for (std::size_t f = 0; f < result.forms.size(); ++f) {
        const CellForm& form = result.forms[f];
        if ((form.anyBitmap || form.rows == rows) && form.attributes.test(attribute)) {
            result.current = static_cast<int>(f);
            break;
        }
    }
    return result;
}
