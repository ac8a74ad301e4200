#include "database/DrawingTextObjects.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <string>
#include <system_error>

#include "database/VexlorDbObject.h"
#include "database/XmlTreeBounds.h"
#include "support/XmlIO.h"

namespace {

// Enough text per run to spread the parser's set-up over many small objects.
constexpr size_t kRunBytes = 64 * 1024;

// Helpers for big drawings only: below this many runs in hand, threads cost more than they give.
constexpr size_t kRunsBeforeHelpers = 2;

size_t helperCount() { return std::min(7u, std::max(1u, std::thread::hardware_concurrency()) - 1); }

}  // namespace

struct DrawingTextObjects::Run {
    size_t begin = 0, end = 0;
    QByteArray text;             // its own copy, parsed in place and let go of
    std::vector<size_t> starts;  // of its pairs in the whole text
    int deepest = 0;             // the scanner's depth of its deepest element
    int firstChild = 0;          // of `Objects`, its first key
    enum class State { Waiting, Taken, Made } state = State::Waiting;
    std::vector<std::unique_ptr<VexlorDbObject>> objects;
    std::exception_ptr fault;  // after the objects made
};

DrawingTextObjects::DrawingTextObjects(DrawingTextSource& source, const DrawingReadLimits& limits, ReadNotes* notes)
    : source_(source), limits_(limits), scanner_(source.Window(), limits.maxDepth), callersNotes_(notes)
{
    entered_ = enter();
}

DrawingTextObjects::~DrawingTextObjects() { stopHelpers(); }

// Scans the text before the objects, reading on while it ends too soon.
bool DrawingTextObjects::enter()
{
    while (!scanner_.EnterObjects()) {
        if (!source_.More(0))
            return false;
        scanner_ = DrawingTextScanner(source_.Window(), limits_.maxDepth);
    }
    const std::string_view window = source_.Window();
    const size_t start = scanner_.ContentStart();
    before_ = QByteArray(window.data(), qsizetype(start));
    // Progress runs to where the objects most likely end: in a whole text,
    // before its last closing tag of `Objects`.
    size_t end = source_.Size();
    if (source_.AtEnd()) {
        const size_t close = window.rfind("</Objects");
        if (close != std::string_view::npos && close > start)
            end = close;
    }
    total_ = int(std::min<size_t>(end > start ? end - start : 0, INT_MAX));
    return true;
}

std::optional<QByteArray> DrawingTextObjects::TakeText()
{
    stopHelpers();
    return source_.TakeWhole();
}

void DrawingTextObjects::stopHelpers()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    waiting_.notify_all();
    for (std::thread& helper : helpers_)
        helper.join();
    helpers_.clear();
}

void DrawingTextObjects::startHelpers()
{
    try {
        for (size_t i = helperCount(); i > 0; --i)
            helpers_.emplace_back([this] { help(); });
    } catch (const std::system_error&) {
        // No more threads to be had: those started, or the reading thread alone, make the runs.
    }
}

DrawingTextScanner::Step DrawingTextObjects::nextPair(DrawingTextScanner::Piece& piece, size_t keepFrom)
{
    for (;;) {
        const DrawingTextScanner::Step step = scanner_.NextPair(piece);
        if (step != DrawingTextScanner::Step::Unsure || !source_.More(keepFrom))
            return step;
        scanner_.Slide(source_.Window(), source_.WindowStart());
    }
}

bool DrawingTextObjects::cutRun()
{
    auto run = std::make_unique<Run>();
    run->begin = run->end = scanner_.ContentEnd();
    run->firstChild = childrenCut_ + 1;
    if (pendingTooBig_) {
        run->fault = std::make_exception_ptr(
            XmlError("too much markup for its size at child " + std::to_string(run->firstChild)));
        run->state = Run::State::Made;
        pendingTooBig_ = false;
        ended_ = true;  // nothing after it is read
    }
    while (!ended_ && run->end - run->begin < kRunBytes) {
        DrawingTextScanner::Piece piece;
        const DrawingTextScanner::Step step = nextPair(piece, run->begin);
        if (step == DrawingTextScanner::Step::Unsure)
            throw ReadWhole();
        if (step == DrawingTextScanner::Step::End) {
            ended_ = true;
            break;
        }
        // Each pair's tree is bounded on its own, as a whole document's would
        // be; such a pair comes after those before it.
        if (TreeTooBig(source_.At(piece.begin), piece.end - piece.begin, limits_.treeBytesPerTextByte, limits_.treeFloorBytes)) {
            pendingTooBig_ = true;
            if (run->starts.empty())
                return cutRun();
            break;
        }
        run->starts.push_back(piece.begin);
        run->deepest = std::max(run->deepest, piece.depth);
        run->end = piece.end;
    }
    if (run->starts.empty() && !run->fault)
        return false;
    if (!run->starts.empty())
        run->text = QByteArray(source_.At(run->begin), qsizetype(run->end - run->begin));
    childrenCut_ += 2 * int(run->starts.size());
    std::lock_guard<std::mutex> lock(mutex_);
    runs_.push_back(std::move(run));
    return true;
}

void DrawingTextObjects::make(Run& run, ObjectReader& reader, pugi::xml_document& doc) const
{
    try {
        // The parser takes a zero byte for the end of the text: in a run, where
        // the whole document would end, it could mistake the rest for a sound end.
        char* const begin = run.text.data();
        const size_t size = size_t(run.text.size());
        if (const void* zero = std::memchr(begin, 0, size))
            throw XmlError("not XML: a zero byte at offset " +
                           std::to_string(run.begin + size_t(static_cast<const char*>(zero) - begin)));
        const pugi::xml_parse_result parsed =
            doc.load_buffer_inplace(begin, size, pugi::parse_default, pugi::encoding_utf8);
        if (!parsed)
            throw XmlError(std::string("not XML: ") + parsed.description() + " at offset " +
                           std::to_string(run.begin + size_t(parsed.offset)));
        // The scanner left text nodes below its deepest element unseen; the
        // pairs' elements lie two levels below the root.
        if (run.deepest + 3 >= limits_.maxDepth && NestedAtLeast(doc, limits_.maxDepth - 2))
            throw XmlError("elements nested too deeply");
        // The parser must see the pairs the scanner saw, and nothing else.
        const auto brokenAt = [&] {
            return XmlError("the objects break off at child " +
                            std::to_string(run.firstChild + 2 * int(run.objects.size())));
        };
        pugi::xml_node key = doc.first_child();
        for (size_t i = 0; i < run.starts.size(); ++i) {
            const pugi::xml_node element = key.next_sibling();
            if (!IsObjectPair(key, element))
                throw brokenAt();
            run.objects.push_back(reader.Read(key, element, run.firstChild + 2 * int(i)));
            key = element.next_sibling();
        }
        if (key)
            throw brokenAt();
    } catch (...) {
        run.fault = std::current_exception();
    }
    doc.reset();
    run.text = QByteArray();
}

DrawingTextObjects::Run* DrawingTextObjects::firstWaiting()
{
    for (const std::unique_ptr<Run>& run : runs_)
        if (run->state == Run::State::Waiting)
            return run.get();
    return nullptr;
}

void DrawingTextObjects::help()
{
    ObjectReader reader(&notes_);
    pugi::xml_document doc;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        waiting_.wait(lock, [&] { return stopping_ || firstWaiting(); });
        if (stopping_)
            return;
        Run* run = firstWaiting();
        run->state = Run::State::Taken;
        lock.unlock();
        make(*run, reader, doc);
        lock.lock();
        run->state = Run::State::Made;
        made_.notify_all();
    }
}

bool DrawingTextObjects::Next(std::unique_ptr<VexlorDbObject>& object, int& position)
{
    if (!entered_)
        throw ReadWhole();
    while (!handing_ || handed_ == handing_->objects.size()) {
        if (handing_ && handing_->fault)
            std::rethrow_exception(handing_->fault);
        handing_.reset();
        handed_ = 0;
        // Keep the helpers busy a few runs ahead; each run is cut once. Runs are
        // cut in batches, the helpers woken once a batch: waking them run by run
        // kept the reading thread waiting in the wake-up more than it worked.
        const size_t ahead = 4 * (helpers_.size() + 1);
        bool cut = false;
        if (runs_.size() <= ahead / 2)
            while (!ended_ && runs_.size() < ahead && cutRun())
                cut = true;
        if (helpers_.empty() && !stopping_ && runs_.size() > kRunsBeforeHelpers)
            startHelpers();
        if (cut && !helpers_.empty())
            waiting_.notify_all();
        std::unique_lock<std::mutex> lock(mutex_);
        if (runs_.empty()) {
            lock.unlock();
            if (!frameIsSound())
                throw ReadWhole();
            // Nothing refers to the text any more: its memory goes before the drawing is shown.
            stopHelpers();
            source_.Release();
            if (callersNotes_)
                callersNotes_->Add(notes_);
            return false;
        }
        Run& first = *runs_.front();
        if (first.state == Run::State::Waiting) {  // nobody took it: make it here
            first.state = Run::State::Taken;
            lock.unlock();
            make(first, reader_, doc_);
            lock.lock();
            first.state = Run::State::Made;
        }
        made_.wait(lock, [&] { return first.state == Run::State::Made; });
        handing_ = std::move(runs_.front());
        runs_.pop_front();
    }
    object = std::move(handing_->objects[handed_]);
    position = int(std::min<size_t>(handing_->starts[handed_] - scanner_.ContentStart(), INT_MAX));
    ++handed_;
    return true;
}

// The parser reads the frame as it would read those parts of the whole
// document: the objects lie between the start tag of `Objects` and the
// whitespace, comments and instructions before its closing tag. It must find
// the root's first `Objects` element where the scanner did, with nothing in it.
bool DrawingTextObjects::frameIsSound()
{
    // The frame's end: the rest of the text after the objects.
    const size_t contentEnd = scanner_.ContentEnd();
    while (source_.More(contentEnd)) {
    }
    if (source_.Failed())
        return false;
    const size_t windowEnd = source_.WindowStart() + source_.Window().size();
    frameText_ = before_ + QByteArray(source_.At(contentEnd), qsizetype(windowEnd - contentEnd));
    if (TreeTooBig(frameText_.constData(), size_t(frameText_.size()), limits_.treeBytesPerTextByte,
                   limits_.treeFloorBytes))
        return false;
    if (!frame_.load_buffer_inplace(frameText_.data(), size_t(frameText_.size()), pugi::parse_default,
                                    pugi::encoding_utf8))
        return false;
    const pugi::xml_node root = frame_.document_element();
    const pugi::xml_node objects = root.child("Objects");
    return std::strcmp(root.name(), "Vexlor") == 0 && objects &&
           objects.offset_debug() == ptrdiff_t(scanner_.ObjectsStart() + 1) && !objects.first_child() &&
           !NestedAtLeast(frame_, limits_.maxDepth);
}
