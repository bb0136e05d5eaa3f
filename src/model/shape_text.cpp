#include "model/shape_text.h"

#include <QString>

#include <array>
#include <atomic>

namespace {

// The texts held once for the run: the empty text (every shape read from a
// record that is not a hole has it) and the blade letters the hole builders
// give. Made once and never ended, so that a shape ended at the program's
// exit still finds them whole.
struct TRunTexts {
    std::array<TShapeText::TBlock, 5> blocks;

    TRunTexts()
    {
        const char16_t* const texts[] = {u"", u"D", u"F", u"L", u"R"};
        for (size_t i = 0; i < blocks.size(); ++i) {
            blocks[i].FForTheRun = true;
            blocks[i].FText = QString::fromUtf16(texts[i]);
        }
    }
};

TRunTexts& runTexts()
{
    static TRunTexts* const texts = new TRunTexts();
    return *texts;
}

}  // namespace

TShapeText& TShapeText::operator=(const QString& text)
{
    if (text.isNull()) {
        release();
        FBlock = nullptr;
        return *this;
    }
    TBlock* block = nullptr;
    if (text.size() <= 1) {
        for (TBlock& b : runTexts().blocks) {
            if (b.FText == text) {
                block = &b;
                break;
            }
        }
    }
    if (!block) {
        block = new TBlock;
        block->FText = text;
    }
    release();
    FBlock = block;
    return *this;
}

bool TShapeText::sameAs(const TShapeText& o) const
{
    if (FBlock == o.FBlock)
        return true;
    // Compared in place: comparing changes neither string object.
    static const QString none;
    return (FBlock ? FBlock->FText : none) == (o.FBlock ? o.FBlock->FText : none);
}

void TShapeText::release() noexcept
{
    if (FBlock && !FBlock->FForTheRun && FBlock->FHolders.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete FBlock;
}
