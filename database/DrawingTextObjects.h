#pragma once
// The objects of a drawing file's text, made a run of consecutive pairs at a
// time, so the element tree never holds more than the runs in hand: the
// scanner (DrawingTextScanner) cuts the runs on the reading thread, each run
// taking a copy of its text; each run is parsed into a document of its own and
// its objects are made on helper threads, or on the reading thread when it
// comes to a run nobody took; the reading thread hands the objects out in file
// order, and a run's fault after the objects before it. After the last pair
// the document's frame, its text without the objects, is parsed, and must be
// the one the scanner saw. The text comes from a DrawingTextSource, which
// holds no more of a file than the pairs being cut.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <QByteArray>

#include "database/DrawingFile.h"
#include "database/DrawingTextScanner.h"
#include "database/DrawingTextSource.h"
#include "database/ObjectPairSource.h"
#include "support/ReadNotes.h"

class DrawingTextObjects : public ObjectPairSource {
public:
    // Thrown by Next where the scanner is not sure of the text after all, or
    // the frame is not the one it saw: the document must be parsed whole.
    struct ReadWhole {};

    // What the objects left out goes to `notes` once all were handed out: a text
    // read again whole would count them twice.
    DrawingTextObjects(DrawingTextSource& source, const DrawingReadLimits& limits, ReadNotes* notes);
    ~DrawingTextObjects() override;
    DrawingTextObjects(const DrawingTextObjects&) = delete;
    DrawingTextObjects& operator=(const DrawingTextObjects&) = delete;

    // Whether the objects can be read from the text at all.
    bool Entered() const { return entered_; }
    // The whole text, for reading the document whole instead; the helpers have
    // stopped. Nothing when it cannot be read.
    std::optional<QByteArray> TakeText();

    bool Next(std::unique_ptr<VexlorDbObject>& object, int& position) override;
    int Total() const override { return total_; }
    pugi::xml_node NextHandle() const override { return frame_.document_element().child("NextHandle"); }

private:
    struct Run;
    bool enter();
    // The scanner's next pair, reading on where the text held ends too soon.
    DrawingTextScanner::Step nextPair(DrawingTextScanner::Piece& piece, size_t keepFrom);
    // Cuts the next run; false after the last pair.
    bool cutRun();
    // Parses a run and makes its objects, up to its first fault.
    void make(Run& run, ObjectReader& reader, pugi::xml_document& doc) const;
    Run* firstWaiting();  // under mutex_
    void startHelpers();
    void help();
    void stopHelpers();
    bool frameIsSound();

    DrawingTextSource& source_;
    DrawingReadLimits limits_;
    DrawingTextScanner scanner_;
    QByteArray before_;  // the text before the objects, for the frame
    bool entered_ = false;
    bool ended_ = false;
    int total_ = 0;
    int childrenCut_ = 0;  // children of `Objects` in the runs cut so far
    bool pendingTooBig_ = false;  // a pair too big for its size follows the last run cut

    std::mutex mutex_;
    std::condition_variable made_, waiting_;
    std::deque<std::unique_ptr<Run>> runs_;  // cut and not yet handed out, in file order
    bool stopping_ = false;
    std::vector<std::thread> helpers_;

    std::unique_ptr<Run> handing_;  // the run whose objects are being handed out
    size_t handed_ = 0;
    // Of the objects made in runs, on any thread; the caller's only once all were handed out.
    ReadNotes notes_;
    ReadNotes* callersNotes_;
    ObjectReader reader_{&notes_};
    pugi::xml_document doc_;
    QByteArray frameText_;
    pugi::xml_document frame_;
};
