#pragma once
// TShapeText: a text of a shape that most shapes leave empty or share with
// many others (the blade letter of a stitching hole), held behind one
// pointer, so that a shape keeps 8 bytes for it where a string takes 24.
// Copies share the text: an empty text and the blade letters of the hole
// builders are held once for the whole run, any other text in a block that
// goes with its last holder. The text never changes while held, so copies
// may be made and dropped on any thread.
#include <QString>

#include <atomic>
#include <cstdint>
#include <utility>

class TShapeText {
public:
    TShapeText() noexcept = default;
    TShapeText(const TShapeText& o) noexcept : FBlock(o.FBlock) { hold(); }
    TShapeText(TShapeText&& o) noexcept : FBlock(std::exchange(o.FBlock, nullptr)) {}
    TShapeText& operator=(const TShapeText& o) noexcept
    {
        TShapeText t(o);
        swap(t);
        return *this;
    }
    TShapeText& operator=(TShapeText&& o) noexcept
    {
        TShapeText t(std::move(o));
        swap(t);
        return *this;
    }
    // Holds `text` as it is: a null text and an empty one stay apart.
    TShapeText& operator=(const QString& text);
    ~TShapeText() { release(); }

    // A copy of the text held (a null string when none was given). Never a
    // reference: some const functions of a string change the string object
    // itself (utf16() of one without a buffer of its own takes one), which
    // holders on other threads would see.
    QString text() const { return FBlock ? FBlock->FText : QString(); }
    // Equal characters (a null text equals an empty one, as strings do).
    bool sameAs(const TShapeText& o) const;
    void swap(TShapeText& o) noexcept { std::swap(FBlock, o.FBlock); }

    struct TBlock {
        std::atomic<uint32_t> FHolders{1};
        bool FForTheRun = false;  // held once for the run, never counted
        QString FText;
    };

private:
    void hold() noexcept
    {
        if (FBlock && !FBlock->FForTheRun)
            FBlock->FHolders.fetch_add(1, std::memory_order_relaxed);
    }
    void release() noexcept;

    TBlock* FBlock = nullptr;  // null: a null text
};
