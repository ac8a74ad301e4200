#pragma once
// The object pairs of a drawing file's text, parsed a run of consecutive
// pairs at a time as they are read, into one reused document, so the element
// tree never holds more than a few dozen kilobytes of the text or one bigger
// object; DrawingTextScanner tells where they lie. After the last pair the
// document's frame, its text without the objects, is parsed, and must be the
// one the scanner saw. Each run is parsed from a copy of its text, so the text
// stays as it is; it is let go of once the last pair is read.
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>

#include "database/DrawingFile.h"
#include "database/DrawingTextScanner.h"
#include "database/ObjectPairSource.h"

class DrawingTextPairs : public ObjectPairSource {
public:
    // Thrown by Next where the scanner is not sure of the text after all, or
    // the frame is not the one it saw: the document must be parsed whole.
    struct ReadWhole {};

    DrawingTextPairs(QByteArray text, const DrawingReadLimits& limits);
    // Whether the objects can be read pair by pair at all.
    bool Entered() const { return entered_; }
    // The text, for reading the document whole instead.
    QByteArray TakeText() { return std::move(text_); }

    bool Next(ObjectPair& pair) override;
    int Total() const override { return total_; }
    pugi::xml_node NextHandle() const override { return frame_.document_element().child("NextHandle"); }

private:
    bool frameIsSound();
    // Parses the next run of pairs; false after the last one.
    bool parseRun();

    QByteArray text_;
    DrawingReadLimits limits_;
    DrawingTextScanner scanner_;
    bool entered_ = false;
    int total_ = 0;
    int pairs_ = 0;  // read so far
    QByteArray frameText_;
    pugi::xml_document frame_;
    pugi::xml_document run_;
    std::vector<size_t> runStarts_;  // where each pair of the run starts in the text
    size_t runIndex_ = 0;
    pugi::xml_node nextKey_;
    std::optional<DrawingTextScanner::Piece> pending_;  // scanned, for the next run
    bool ended_ = false;
};
