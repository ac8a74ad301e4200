#pragma once
// The object pairs of a drawing file's text, each parsed on its own when it is
// read into one reused document, so the element tree never holds more than one
// object (DrawingTextScanner tells where they lie). The document's frame, its
// text without the objects, is parsed first and must be what the scanner saw.
// The pairs keep the text, parsed in place, until the last one is read.
#include <memory>

#include <QByteArray>

#include "database/DrawingFile.h"
#include "database/DrawingTextScanner.h"
#include "database/ObjectPairSource.h"

class DrawingTextPairs : public ObjectPairSource {
public:
    // The pairs of the text, which they take; null, leaving the text, when the
    // document must be parsed whole: the scanner is not sure of the text, or
    // the frame is not the one it saw.
    static std::unique_ptr<DrawingTextPairs> Open(QByteArray& text, const DrawingReadLimits& limits);

    bool Next(ObjectPair& pair) override;
    int Total() const override;
    pugi::xml_node NextHandle() const override { return frame_.document_element().child("NextHandle"); }

private:
    DrawingTextPairs(DrawingTextLayout layout, const DrawingReadLimits& limits);
    bool frameIsSound(const QByteArray& text);

    QByteArray text_;
    DrawingTextLayout layout_;
    DrawingReadLimits limits_;
    QByteArray frameText_;
    pugi::xml_document frame_;
    pugi::xml_document pair_;
    size_t index_ = 0;
};
