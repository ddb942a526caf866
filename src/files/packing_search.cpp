/*
 * Rewrites a screen's bitmap and attribute bytes, within the forms cellForms allows, so that the
 * stream Zx0Parser measures comes out shorter. The constructor inverts the stream order into
 * offsetAt_ and records each cell's forms, and run() walks the stream one or more times. Each walk
 * rebuilds the parse from empty: it chooses a form at each cell's row-0 byte, a value for each
 * byte of a free bitmap, and then each attribute, appending every byte once its value is settled.
 * Every trial sets a mark, appends the tried and following bytes, reads bits() and goes back to
 * the mark.
 */
#include "files/packing_search.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "files/cell_forms.h"
#include "files/zx0_parse.h"

namespace {

constexpr int Cells = CellColumns * CellRows;

// The estimate of an attribute's bits while its cell's form is chosen.
constexpr long AttributeLikePrevious = 0;
// attributeEstimate takes the first of these that applies, in the order previous, above, unlike,
// because each later one is larger.
constexpr long AttributeLikeAbove = 3;
constexpr long AttributeUnlike = 9;

int cellColumn(int cell) {
    return cell % CellColumns;
}
int cellRow(int cell) {
    return cell / CellColumns;
}

// Holds the working screen and the growing parse; each choose method edits screen_ in place and
// leaves the parser as long as it was before its trials.
class EncodingSearch {
  public:
    EncodingSearch(const Screen& screen, const SearchSettings& settings);

    Screen run();

  private:
    void startFromClearBitmap(int cell);
    void walk();
    void chooseForm(int position, int cell);
    void chooseFreeByte(int position);
    void chooseAttribute(int cell);

    // Writes the form's bitmap (`rows`) and its likeliest attribute.
    void applyForm(int cell, int form, const std::array<std::uint8_t, 8>& rows);
    std::array<std::uint8_t, 8> rowsOf(int cell) const;
    long attributeEstimate(int cell, int form, std::uint8_t* likeliest) const;
    // The parse's bits with the stream bytes from `position` to `end` (not
    // included, and not beyond the bitmap or the stream) as they stand
    // appended; the parser is back at its mark afterwards.
    long bitsThrough(int position, int end);
    std::uint8_t byteAt(int position) const {
        return screen_[static_cast<std::size_t>(offsetAt_[static_cast<std::size_t>(position)])];
    }
    void appendAt(int position) {
        const std::uint8_t byte = byteAt(position);
        parser_.append({&byte, 1});
    }

    Screen screen_;
    SearchSettings settings_;
    Zx0Parser parser_;
    // The inverse of orderPositions, which maps a screen offset to its stream position; this maps
    // a stream position back to the offset.
    std::array<std::int16_t, ScreenSize> offsetAt_{};  // the screen offset at each position
    std::array<CellForms, Cells> forms_;
    std::array<int, Cells> chosen_{};
    std::array<int, 3> byteDistances_{};
};

EncodingSearch::EncodingSearch(const Screen& screen, const SearchSettings& settings)
    : screen_(screen), settings_(settings), parser_(ScreenSize, settings.reach) {
    const ScreenOrderMap& positions = orderPositions(settings.order);
    for (std::size_t offset = 0; offset < positions.size(); ++offset) {
        offsetAt_[static_cast<std::size_t>(positions[offset])] = static_cast<std::int16_t>(offset);
    }
    for (int cell = 0; cell < Cells; ++cell) {
        forms_[static_cast<std::size_t>(cell)] = cellForms(screen, cellColumn(cell), cellRow(cell));
        // Cells start in the form their own bytes have, so an untouched screen is already an
        // encoding of the picture.
        chosen_[static_cast<std::size_t>(cell)] = forms_[static_cast<std::size_t>(cell)].current;
        startFromClearBitmap(cell);
    }
    // Distances back in the stream to the same row of the cell before, the
    // cell above, and the cell to the left (RCS), or to the byte before,
    // the cell above and the pixel line above (linear).
    byteDistances_ = settings.order == ScreenOrder::Rcs ? std::array<int, 3>{1, 8, 64}
                                                        : std::array<int, 3>{1, 32, 256};
}

// A cell whose bitmap cannot be seen (its ink and paper look alike) starts
// from the clear bitmap, which its attribute allows too: the bits it holds
// are often not a picture at all, and one byte at a time (as linear order
// meets them) no single clear byte would look cheaper.
void EncodingSearch::startFromClearBitmap(int cell) {
    const auto c = static_cast<std::size_t>(cell);
    const CellForms& forms = forms_[c];
    // Only a cell in a free form is moved. Its attribute shows one look in ink and paper, so it
    // passes the all-clear test too, and that form is among the cell's forms.
    if (!forms.forms[static_cast<std::size_t>(chosen_[c])].anyBitmap) {
        return;
    }
    const std::array<std::uint8_t, 8> clear{};
    const std::uint8_t attribute = screen_[static_cast<std::size_t>(AttributeStart + cell)];
    for (std::size_t f = 0; f < forms.forms.size(); ++f) {
        if (!forms.forms[f].anyBitmap && forms.forms[f].rows == clear &&
            forms.forms[f].attributes.test(attribute)) {
            chosen_[c] = static_cast<int>(f);
            for (int r = 0; r < 8; ++r) {
                screen_[static_cast<std::size_t>(
                    cellRowOffset(cellColumn(cell), cellRow(cell), r))] = 0;
            }
            return;
        }
    }
}

Screen EncodingSearch::run() {
    for (int pass = 0; pass < std::max(1, settings_.passes); ++pass) {
        walk();
    }
    return screen_;
}

void EncodingSearch::walk() {
    // Only screen_ and chosen_ carry over between passes, so a later pass weighs each choice
    // against bytes ahead that an earlier pass already chose.
    parser_.clear();
    for (int position = 0; position < BitmapSize; ++position) {
        const CellRowPlace place = cellRowPlaceOf(offsetAt_[static_cast<std::size_t>(position)]);
        const int cell = place.cy * CellColumns + place.cx;
        // Row 0 is where the form is chosen, before this byte enters the parse; the form's rows
        // are written to all eight rows at once.
        if (place.r == 0) {
            chooseForm(position, cell);
        }
        if (forms_[static_cast<std::size_t>(cell)]
                .forms[static_cast<std::size_t>(chosen_[static_cast<std::size_t>(cell)])]
                .anyBitmap) {
            chooseFreeByte(position);
        }
        appendAt(position);
    }
    // Attributes come after the whole bitmap and are chosen last, once every bitmap byte before
    // them is final.
    for (int cell = 0; cell < Cells; ++cell) {
        chooseAttribute(cell);
        appendAt(AttributeStart + cell);
    }
}

void EncodingSearch::chooseForm(int position, int cell) {
    const auto c = static_cast<std::size_t>(cell);
    const CellForms& forms = forms_[c];
    // Saved first, because each trial's applyForm overwrites the rows, the attribute and chosen_.
    const std::array<std::uint8_t, 8> standing = rowsOf(cell);
    const std::uint8_t standingAttribute = screen_[static_cast<std::size_t>(AttributeStart + cell)];
    const int standingForm = chosen_[c];

    // The alternatives: each fixed form; a free form as it stands and as a
    // copy of the bytes just before each of its rows in the stream.
    struct Alternative {
        int form;
        std::array<std::uint8_t, 8> rows;
    };
    std::vector<Alternative> alternatives;
    for (int f = 0; f < static_cast<int>(forms.forms.size()); ++f) {
        const CellForm& form = forms.forms[static_cast<std::size_t>(f)];
        if (!form.anyBitmap) {
            alternatives.push_back({f, form.rows});
            continue;
        }
        alternatives.push_back({f, standing});
        std::array<std::uint8_t, 8> copied{};
        // copied[r] is the byte `back` stream positions before row r, or 0 before the stream's
        // start; in RCS order eight back is the same row of the cell before.
        const int back = settings_.order == ScreenOrder::Rcs ? 8 : 1;
        for (int r = 0; r < 8; ++r) {
            const int at = orderPositions(settings_.order)[static_cast<std::size_t>(
                               cellRowOffset(cellColumn(cell), cellRow(cell), r))] -
                           back;
            copied[static_cast<std::size_t>(r)] = at >= 0 ? byteAt(at) : 0;
        }
        if (copied != standing) {
            alternatives.push_back({f, copied});
        }
    }

    parser_.mark();
    long bestBits = std::numeric_limits<long>::max();
    std::size_t best = 0;
    for (std::size_t a = 0; a < alternatives.size(); ++a) {
        applyForm(cell, alternatives[a].form, alternatives[a].rows);
        std::uint8_t likeliest = 0;
        // The first byte and up to formLookahead bytes after it are counted as they now stand,
        // stopped at the end of the bitmap; the attribute is not in the stream yet, so its cost is
        // only estimated.
        long bits = bitsThrough(position, position + 1 + settings_.formLookahead) +
                    attributeEstimate(cell, alternatives[a].form, &likeliest);
        // With the default margin of 5, an alternative tried after the standing one must be at
        // least 6 bits cheaper to win; ties go to the earlier alternative.
        if (alternatives[a].form == standingForm && alternatives[a].rows == standing) {
            bits -= settings_.keepMargin;
        }
        if (bits < bestBits) {
            bestBits = bits;
            best = a;
        }
    }
    parser_.dropMark();
    applyForm(cell, alternatives[best].form, alternatives[best].rows);
    // applyForm put the likeliest attribute in the slot; keeping the standing form also keeps its
    // standing attribute, which that form allows.
    if (alternatives[best].form == standingForm && alternatives[best].rows == standing) {
        screen_[static_cast<std::size_t>(AttributeStart + cell)] = standingAttribute;
    }
}

void EncodingSearch::chooseFreeByte(int position) {
    const std::uint8_t standing = byteAt(position);
    // The bytes at byteDistances_ back have already been appended in this walk, so they are final.
    std::vector<std::uint8_t> values{standing, 0, 0xFF};
    for (const int distance : byteDistances_) {
        if (position >= distance) {
            values.push_back(byteAt(position - distance));
        }
    }
    auto& slot = screen_[static_cast<std::size_t>(offsetAt_[static_cast<std::size_t>(position)])];
    parser_.mark();
    long bestBits = std::numeric_limits<long>::max();
    std::uint8_t best = standing;
    for (std::size_t v = 0; v < values.size(); ++v) {
        // Each earlier candidate is searched for this value, so the standing byte is weighed only
        // once even when it equals 0 or 0xFF.
        if (std::find(values.begin(), values.begin() + static_cast<long>(v), values[v]) !=
            values.begin() + static_cast<long>(v)) {
            continue;  // tried already
        }
        slot = values[v];
        long bits = bitsThrough(position, position + 1 + settings_.byteLookahead);
        if (values[v] == standing) {
            bits -= settings_.keepMargin;
        }
        if (bits < bestBits) {
            bestBits = bits;
            best = values[v];
        }
    }
    parser_.dropMark();
    slot = best;
}

void EncodingSearch::chooseAttribute(int cell) {
    const auto c = static_cast<std::size_t>(cell);
    const std::bitset<256>& allowed =
        forms_[c].forms[static_cast<std::size_t>(chosen_[c])].attributes;
    auto& slot = screen_[static_cast<std::size_t>(AttributeStart + cell)];
    // With one allowed value there is nothing to weigh, and the slot is left as it stands.
    if (allowed.count() == 1) {
        return;
    }
    const std::uint8_t standing = slot;
    const int position = AttributeStart + cell;
    parser_.mark();
    long bestBits = std::numeric_limits<long>::max();
    std::uint8_t best = standing;
    for (int value = 0; value < 256; ++value) {
        if (!allowed.test(static_cast<std::size_t>(value))) {
            continue;
        }
        slot = static_cast<std::uint8_t>(value);
        // Only the attribute itself is added: the attributes after it are not chosen yet, and the
        // bitmap before it is final.
        long bits = bitsThrough(position, position + 1);
        if (value == standing) {
            bits -= settings_.keepMargin;
        }
        if (bits < bestBits) {
            bestBits = bits;
            best = static_cast<std::uint8_t>(value);
        }
    }
    parser_.dropMark();
    slot = best;
}

void EncodingSearch::applyForm(int cell, int form, const std::array<std::uint8_t, 8>& rows) {
    chosen_[static_cast<std::size_t>(cell)] = form;
    for (int r = 0; r < 8; ++r) {
        screen_[static_cast<std::size_t>(cellRowOffset(cellColumn(cell), cellRow(cell), r))] =
            rows[static_cast<std::size_t>(r)];
    }
    // The slot gets the value attributeEstimate picks, so a neighbour's equal attribute is written
    // whenever the form allows it.
    std::uint8_t likeliest = 0;
    attributeEstimate(cell, form, &likeliest);
    screen_[static_cast<std::size_t>(AttributeStart + cell)] = likeliest;
}

std::array<std::uint8_t, 8> EncodingSearch::rowsOf(int cell) const {
    std::array<std::uint8_t, 8> rows{};
    for (int r = 0; r < 8; ++r) {
        rows[static_cast<std::size_t>(r)] =
            screen_[static_cast<std::size_t>(cellRowOffset(cellColumn(cell), cellRow(cell), r))];
    }
    return rows;
}

long EncodingSearch::attributeEstimate(int cell, int form, std::uint8_t* likeliest) const {
    const std::bitset<256>& allowed =
        forms_[static_cast<std::size_t>(cell)].forms[static_cast<std::size_t>(form)].attributes;
    const std::uint8_t standing = screen_[static_cast<std::size_t>(AttributeStart + cell)];
    long best = AttributeUnlike;
    *likeliest = standing;
    if (!allowed.test(standing)) {
        for (int value = 0; value < 256; ++value) {
            if (allowed.test(static_cast<std::size_t>(value))) {
                *likeliest = static_cast<std::uint8_t>(value);
                break;
            }
        }
    }
    // A neighbour counts only when the form allows its current attribute. The cell before (index
    // cell - 1, which for a row's first cell is the last cell of the row above) is tried first at
    // 0 bits, so the cell above wins only when the cell before's attribute is not allowed.
    const auto consider = [&](int neighbour, long bits) {
        if (neighbour >= 0 && bits < best &&
            allowed.test(screen_[static_cast<std::size_t>(neighbour)])) {
            best = bits;
            *likeliest = screen_[static_cast<std::size_t>(neighbour)];
        }
    };
    consider(cell > 0 ? AttributeStart + cell - 1 : -1, AttributeLikePrevious);
    consider(cell >= CellColumns ? AttributeStart + cell - CellColumns : -1, AttributeLikeAbove);
    return best;
}

long EncodingSearch::bitsThrough(int position, int end) {
    // The end is clipped to the bitmap while `position` lies in it, else to the screen: with
    // position BitmapSize - 3 and end position + 17, only 3 bytes are appended.
    const int last = std::min(end, position < BitmapSize ? BitmapSize : ScreenSize);
    for (int p = position; p < last; ++p) {
        appendAt(p);
    }
    const long bits = parser_.bits();
    parser_.backToMark();
    return bits;
}

}  // namespace

Screen searchEncoding(const Screen& screen, const SearchSettings& settings) {
    return EncodingSearch(screen, settings).run();
}
