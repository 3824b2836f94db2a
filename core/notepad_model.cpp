#include "core/notepad_model.h"

namespace kodavci {

const TNotePadCell &NotePadModel::cell(int c, int d) const
{
    static const TNotePadCell outside{};
    return isValid(c, d) ? m_cells[c - 1][d] : outside;
}

std::string NotePadModel::caption(int c, int d) const
{
    if (!isValid(c, d) || !cell(c, d).shown)
        return {};
    return std::string(1, char('0' + d));
}

bool NotePadModel::digitChosenSomewhere(int d) const
{
    for (int i = 1; i <= columnCount; ++i) {
        if (isValid(i, d) && m_cells[i - 1][d].chosen)
            return true;
    }
    return false;
}

bool NotePadModel::columnHasChoice(int c) const
{
    if (c < 1 || c > columnCount)
        return false;
    for (const TNotePadCell &k : m_cells[c - 1]) {
        if (k.chosen)
            return true;
    }
    return false;
}

void NotePadModel::leftClick(int c, int d)
{
    if (!isValid(c, d) || isHidden(c, d))
        return;
    // A choice fixes its digit and its column; strikes there would be meaningless.
    if (digitChosenSomewhere(d) || columnHasChoice(c))
        return;
    TNotePadCell &cell = at(c, d);
    cell.struck = !cell.struck;
    cell.shown = !cell.struck;
}

std::optional<std::string> NotePadModel::otherClick(int c, int d)
{
    if (!isValid(c, d) || isHidden(c, d))
        return std::nullopt;
    TNotePadCell &clicked = at(c, d);

    if (clicked.chosen) {
        // Give the digit back to the other columns and the column back its digits,
        // except where a strike or another choice still rules them out. The clicked
        // cell still counts as its column's choice until its own turn has passed.
        for (int i = 1; i <= columnCount; ++i) {
            TNotePadCell &k = at(i, d);
            if (k.struck)
                k.shown = false;
            else if (!columnHasChoice(i))
                showPlain(k);
            k.chosen = false;
        }
        for (int k = 0; k < digitCount; ++k) {
            TNotePadCell &cell = at(c, k);
            if (cell.struck)
                cell.shown = false;
            else if (!digitChosenSomewhere(k))
                showPlain(cell);
            cell.chosen = false;
        }
        --m_chosenCount;
        return std::nullopt;
    }

    if (clicked.struck)
        return std::nullopt;
    if (digitChosenSomewhere(d) || columnHasChoice(c))
        return std::nullopt;

    // Blanking leaves the strikes alone, so they are still there when the choice goes.
    for (int i = 1; i <= columnCount; ++i) {
        at(i, d).shown = false;
        at(i, d).chosen = false;
    }
    for (int k = 0; k < digitCount; ++k) {
        at(c, k).shown = false;
        at(c, k).chosen = false;
    }
    clicked.bold = true;
    clicked.shown = true;
    clicked.chosen = true;
    ++m_chosenCount;
    if (m_chosenCount == columnCount)
        return composedCode();
    return std::nullopt;
}

std::optional<std::string> NotePadModel::composedCode() const
{
    if (m_chosenCount != columnCount)
        return std::nullopt;
    std::string code;
    for (int c = 1; c <= columnCount; ++c) {
        for (int d = 0; d < digitCount; ++d) {
            if (m_cells[c - 1][d].chosen)
                code += char('0' + d);
        }
    }
    return code;
}

void NotePadModel::clear()
{
    for (auto &column : m_cells) {
        for (TNotePadCell &cell : column)
            cell = TNotePadCell{};
    }
    m_chosenCount = 0;
}

void NotePadModel::toggleSize()
{
    clear();
    m_isBig = !m_isBig;
}

} // namespace kodavci
