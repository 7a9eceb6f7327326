// The thumbnail channel's reassembly, fed synthetic message sequences: what it logs and what it hands
// up. The recorder frees every handed-up buffer, so the sanitizer run shows any buffer leaked or
// handed up twice (the receiver is destroyed at the end of each case, mid-batch in some).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "thumbnail/thumbnail_receiver.h"
#include "thumbnail_testing/thumbnail_recorder.h"

namespace {

using DataPlaneWebrtc::ThumbnailReceiver;
using DataPlaneWebrtc::testing::ChannelMessage;
using DataPlaneWebrtc::testing::ThumbnailRecorder;
using json = nlohmann::json;

// The braces hold pairs whose first element is a string, so the JSON library builds an object, and
// `dump()` writes it on one line. `index` and `size` are 64-bit here although the receiver keeps
// `index` in 32 bits, so a case can announce values beyond the limits, such as a size of
// 2147483648.
std::string headerText(int64_t index, int64_t size, const std::string& extension, bool isLast) {
    return json{{"messageType", 3}, {"index", index}, {"size", size}, {"extension", extension}, {"isLast", isLast}}
        .dump();
}
// The flag is false, as for a text message, but the receiver ignores it: these bytes are read as a
// header only if the previous file is complete.
ChannelMessage header(int64_t index, int64_t size, bool isLast, const std::string& extension = "png") {
    return {headerText(index, size, extension, isLast), false};
}
// `chunk` and `text` differ only in the flag. What the receiver does with either depends on
// whether it expects a header at that moment, so the choice documents a case rather than steering
// it.
ChannelMessage chunk(const std::string& bytes) { return {bytes, true}; }
ChannelMessage text(const std::string& bytes) { return {bytes, false}; }
// Value 1 also serves as a probe of the receive state. Read as a header it logs its type and "rx
// receives files done" and changes nothing; fed in the middle of a file, its JSON text is stored
// as file bytes instead.
ChannelMessage notification(int value) { return {json{{"messageType", 2}, {"notification", value}}.dump(), false}; }

// A file as a header and its bytes in chunks of at most `chunkSize`.
std::vector<ChannelMessage> file(int64_t index, const std::string& bytes, bool isLast, size_t chunkSize) {
    // The announced size is the exact length of `bytes`, so the last chunk completes the file and
    // leaves the receiver expecting a header. Sequences can therefore be joined without a
    // separator.
    std::vector<ChannelMessage> messages{header(index, static_cast<int64_t>(bytes.size()), isLast)};
    // `substr` cuts the last chunk short: "bbbbb" with `chunkSize` 3 gives "bbb" and "bb".
    // `chunkSize` must be above 0 or the loop does not advance. Empty `bytes` yield a header
    // alone, and since a file completes only on a chunk, the size 0 case adds one by hand.
    for (size_t at = 0; at < bytes.size(); at += chunkSize) messages.push_back(chunk(bytes.substr(at, chunkSize)));
    return messages;
}
// Joins sequences in feeding order. The left side is taken by value and extended, so a chain of
// `+` leaves its operands unchanged. A single message has to be wrapped in a vector first, as in
// `std::vector{notification(1)}`.
std::vector<ChannelMessage> operator+(std::vector<ChannelMessage> a, const std::vector<ChannelMessage>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Whether `block` appears as a contiguous run of `lines` at or after `from`; a '*' in an entry
// matches any text in its place. Returns the index after the run, or npos.
size_t findBlock(const std::vector<std::string>& lines, const std::vector<std::string>& block, size_t from) {
    // Only the first '*' of a pattern is a wildcard, and it also matches empty text; a later one
    // would be compared literally.
    const auto matches = [](const std::string& line, const std::string& pattern) {
        const size_t star = pattern.find('*');
        if (star == std::string::npos) return line == pattern;
        const std::string head = pattern.substr(0, star), tail = pattern.substr(star + 1);
        // The length test keeps head and tail from sharing characters: without it the pattern
        // "ab*ba" would match "aba", whose middle "b" and both ends would be counted twice.
        return line.size() >= head.size() + tail.size() && line.starts_with(head) && line.ends_with(tail);
    };
    // The bound is written as a sum because `lines.size() - block.size()` is unsigned and would
    // wrap to a huge value when the block is longer than the log.
    for (size_t start = from; start + block.size() <= lines.size(); ++start) {
        size_t k = 0;
        while (k < block.size() && matches(lines[start + k], block[k])) ++k;
        // The index after the run, not its start, is returned so that a caller can pass it as the
        // next `from`: two equal blocks in a row then need two separate occurrences in the log.
        if (k == block.size()) return start + k;
    }
    // A caller has to test for npos before using the result as `from`. Added to a block's length
    // it wraps to a small number, the loop condition holds, and `lines` would be read far out of
    // range.
    return std::string::npos;
}

// Used for failure messages only, to show the whole log or block with one entry per line.
std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

// `readHeader` writes this line for a notification, and only when a header is expected. In the
// middle of a file the same message would log "binary type" instead, so finding this line shows
// that the receiver has left the chunk state.
const std::string kHeaderExpectedAgain = "V OnMessage messageType = 2";

TEST(ThumbnailReceiver, OneFileLogsEveryStepAndHandsUpItsBytes) {
    ThumbnailRecorder recorder;
    // Kept in a variable because the second expected line contains the length of the header's JSON
    // text.
    const ChannelMessage first = header(0, 5, true);
    recorder.feed({first, chunk("hello")});
    // The log is compared as a whole, so an added, lost or reordered line fails the test. The pool
    // size is reported as 1 although the list has already been taken by then: `completeFile` notes
    // the size before the hand-over empties the pool.
    const std::vector<std::string> expected = {
        "I OnMessage+++",
        "V OnMessage size = " + std::to_string(first.bytes.size()),
        "V OnMessage messageType = 3",
        "V OnMessage index = 0",
        "V OnMessage size = 5",
        "V OnMessage extension = png",
        "V OnMessage isLast = 1",
        "I OnMessage---",
        "I OnMessage+++",
        "V OnMessage size = 5",
        "V OnMessage binary type",
        "V OnMessage currentDataSize_ = 0",
        "V OnMessage mThumbnailInfo size = 5",
        "V OnMessage receive size:5",
        "V PeerConnectionClient::OnMessage is last one with index 0",
        "V PeerConnectionClient::OnMessage thumbnail pool size = 1",
        "I OnMessage---",
    };
    EXPECT_EQ(recorder.lines(), expected);
    EXPECT_EQ(recorder.handOvers(), (std::vector<std::vector<std::string>>{{"hello"}}));
}

// One row of the table below. `handOvers` is compared exactly, so an empty one asserts that no
// list was taken, whereas empty `blocks` leave the log unchecked.
struct SequenceCase {
    const char* name;
    std::vector<ChannelMessage> messages;
    // Lists taken by the consumer, each record's bytes.
    std::vector<std::vector<std::string>> handOvers;
    // Runs of consecutive lines that must appear, in this order.
    std::vector<std::vector<std::string>> blocks = {};
    // Lists the consumer refuses first, as a client without a callback does.
    int declined = 0;
    // False gives the receiver an empty function, so `handUp` returns before building a list and
    // the pool stays as it is. `declined` then has no effect.
    bool withHandOver = true;
};

TEST(ThumbnailReceiver, MessageSequences) {
    // With chunks of 1000 bytes the count stands at 0, 1000 and 2000 as the chunks arrive, and the
    // third one brings it to 3000 and completes the file.
    const std::string big(3000, 'x');
    // Two rows rest on counting. With 4 announced, chunks of 2 and 7 bytes bring the count to 9,
    // but only "abcd" is kept. With 20 announced and 4 received, there is room for 16 bytes, so
    // the first 16 of the notification's text end the file. In the refusal row,
    // 18446744073709551615 is tested as an unsigned number before any cast; otherwise it would
    // turn into -1.
    const std::vector<SequenceCase> cases = {
        {"three files in two chunks each: one list in completion order, the pool growing 1, 2, 3",
         file(0, "aaaa", false, 2) + file(1, "bbbbb", false, 3) + file(2, "cc", true, 1),
         {{"aaaa", "bbbbb", "cc"}},
         {{"V PeerConnectionClient::OnMessage thumbnail pool size = 1"},
          {"V PeerConnectionClient::OnMessage thumbnail pool size = 2"},
          {"V PeerConnectionClient::OnMessage is last one with index 2",
           "V PeerConnectionClient::OnMessage thumbnail pool size = 3"}}},
        {"index 0 begins a new batch: the unfinished one before it is dropped",
         file(0, "old0", false, 4) + file(1, "old1", false, 4) + file(0, "new0", false, 4) + file(1, "new1", true, 4),
         {{"new0", "new1"}},
         {{"V PeerConnectionClient::OnMessage thumbnail pool size = 2"},
          {"V PeerConnectionClient::OnMessage thumbnail pool size = 1"}}},
        {"index order is not sorted, only index 0 is recognised",
         file(0, "z", false, 1) + file(7, "y", false, 1) + file(3, "x", true, 1),
         {{"z", "y", "x"}}},
        {"a header flagged as bytes is a header, a chunk flagged as text is file bytes",
         {{headerText(0, 3, "jpg", true), true}, text("{}!")},
         {{"{}!"}},
         {{"V OnMessage extension = jpg"}}},
        {"text that does not parse: error line, no exit line, a header expected next",
         {text("abc"), notification(1)},
         {},
         {{"I OnMessage+++", "V OnMessage size = 3", "E OnMessage data header json parse error exception: *,msg:abc",
           "I OnMessage+++", "V OnMessage size = *", kHeaderExpectedAgain, "V OnMessage rx receives files done",
           "I OnMessage---"}}},
        {"a notification other than 1 writes only its type",
         {notification(0), notification(5)},
         {},
         {{kHeaderExpectedAgain, "I OnMessage---", "I OnMessage+++", "V OnMessage size = *", kHeaderExpectedAgain,
           "I OnMessage---"}}},
        {"a notification between files changes nothing",
         file(0, "ab", false, 2) + std::vector{notification(1)} + file(1, "cd", true, 1),
         {{"ab", "cd"}}},
        {"other message types are logged and ignored",
         std::vector{text(R"({"messageType":7,"size":99})"), text(R"({"messageType":-1})")} + file(0, "q", true, 1),
         {{"q"}},
         {{"V OnMessage messageType = 7", "I OnMessage---"}, {"V OnMessage messageType = -1", "I OnMessage---"}}},
        {"a header is read up to its first NUL",
         {text(headerText(0, 2, "png", true) + std::string("\0trailing}", 10)), chunk("ok")},
         {{"ok"}}},
        {"size 0: the first chunk completes the file without storing a byte",
         {header(0, 0, true), chunk("ignored")},
         {{""}},
         {{"V OnMessage mThumbnailInfo size = 0", "V OnMessage receive size:0"}}},
        {"a chunk past the announced size completes the file, the surplus is not stored",
         {header(0, 4, true), chunk("ab"), chunk("cdEXTRA"), notification(1)},
         {{"abcd"}},
         {{"V OnMessage currentDataSize_ = 2", "V OnMessage mThumbnailInfo size = 4", "V OnMessage receive size:9"},
          {kHeaderExpectedAgain, "V OnMessage rx receives files done"}}},
        {"a header while a file is incomplete is stored as file bytes",
         {header(0, 20, true), chunk("0123"), notification(1)},
         {{"0123" + notification(1).bytes.substr(0, 16)}},
         {{"V OnMessage binary type", "V OnMessage currentDataSize_ = 4"}}},
        {"an empty chunk leaves the count at 0, so the next chunk starts the file again",
         {header(0, 4, true), chunk(""), chunk("wxyz")},
         {{"wxyz"}},
         {{"V OnMessage currentDataSize_ = 0"}, {"V OnMessage currentDataSize_ = 0"}}},
        {"a large file in many chunks",
         file(0, big, true, 1000),
         {{big}},
         {{"V OnMessage currentDataSize_ = 2000", "V OnMessage mThumbnailInfo size = 3000",
           "V OnMessage receive size:3000"}}},
        {"a hand-over empties the pool: a batch without index 0 carries only its own files",
         file(0, "a", true, 1) + file(1, "b", true, 1) + file(2, "c", false, 1) + file(3, "d", true, 1),
         {{"a"}, {"b"}, {"c", "d"}}},
        {"a second file marked last hands up only what completed since the first",
         file(0, "a", false, 1) + file(1, "b", true, 1) + file(2, "c", true, 1),
         {{"a", "b"}, {"c"}},
         {{"V PeerConnectionClient::OnMessage is last one with index 1",
           "V PeerConnectionClient::OnMessage thumbnail pool size = 2"},
          {"V PeerConnectionClient::OnMessage is last one with index 2",
           "V PeerConnectionClient::OnMessage thumbnail pool size = 1"}}},
        {"a list nobody takes stays in the pool; index 0 later frees it",
         file(0, "a", true, 1) + file(0, "b", true, 1),
         {{"b"}},
         {},
         1},
        {"a list nobody takes stays in the pool and goes up with the next batch that lacks index 0",
         file(0, "a", true, 1) + file(1, "b", true, 1),
         {{"a", "b"}},
         {},
         1},
        {"without a hand-over every batch is kept only until the next index 0 or the end",
         file(0, "a", false, 1) + file(1, "b", true, 1) + file(0, "c", true, 1) + file(1, "d", true, 1),
         {},
         {{"V PeerConnectionClient::OnMessage is last one with index 1",
           "V PeerConnectionClient::OnMessage thumbnail pool size = 2"},
          {"V PeerConnectionClient::OnMessage thumbnail pool size = 1"},
          {"V PeerConnectionClient::OnMessage thumbnail pool size = 2"}},
         0,
         false},
        {"destroyed mid-batch: completed records and a half-filled file are freed",
         file(0, "done", false, 4) + std::vector{header(1, 10, true), chunk("half")},
         {}},
        {"a size that cannot be a thumbnail is refused, and a header expected again",
         {header(0, -1, true), header(0, ThumbnailReceiver::kMaxThumbnailBytes + 1, true), header(0, 2147483648LL, true),
          text(R"({"messageType":3,"index":0,"size":18446744073709551615,"extension":"png","isLast":true})"),
          header(0, 1, true), chunk("k")},
         {{"k"}},
         {{"V OnMessage messageType = 3", "E OnMessage data header size refused: -1 (allowed 0 to 16777216),msg:*",
           "I OnMessage+++"},
          {"E OnMessage data header size refused: 16777217 *"},
          {"E OnMessage data header size refused: 2147483648 *"},
          {"E OnMessage data header size refused: 18446744073709551615 *"},
          {"V OnMessage messageType = 3", "V OnMessage index = 0", "V OnMessage size = 1"}}},
        {"after a refused header the next file arrives whole",
         file(0, "ab", false, 1) + std::vector{header(1, -5, true)} + file(1, "cd", true, 2),
         {{"ab", "cd"}}},
        {"the largest size allowed is taken",
         {header(0, ThumbnailReceiver::kMaxThumbnailBytes, true), chunk("partial")},
         {},
         {{"V OnMessage size = 16777216", "V OnMessage extension = png"}, {"V OnMessage currentDataSize_ = 0"}}},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case keeps pool, log and refusals apart. It is destroyed at the
        // end of the iteration, which is when records still pooled or a half-filled file are
        // freed.
        ThumbnailRecorder recorder(c.declined, c.withHandOver);
        recorder.feed(c.messages);
        // A mismatch here does not end the test, so the log blocks are still checked and can help
        // to explain it.
        EXPECT_EQ(recorder.handOvers(), c.handOvers);
        // Carried from block to block, so each one must be found after the end of the one before.
        // Lines between two blocks are ignored.
        size_t at = 0;
        for (const auto& block : c.blocks) {
            at = findBlock(recorder.lines(), block, at);
            // An assertion rather than an expectation, because `at` is the start of the next
            // search and npos must not reach `findBlock`. A failure leaves the test, so the
            // remaining cases do not run.
            ASSERT_NE(at, std::string::npos) << "missing, in order: " << joined(block) << "in:\n" << joined(recorder.lines());
        }
    }
}

// Valid JSON of another shape, or text that is not JSON, is dropped with one error line; nothing
// changes, the exit line is left out, and the next message is read as a header again.
TEST(ThumbnailReceiver, DroppedHeaders) {
    struct Case {
        std::string text;
        std::string error;  // the error line, '*' matching the rest
    };
    // The two prefixes stand for the two ways `readHeader` drops a message: valid JSON that lacks
    // a needed member or kind, and text on which the parser throws. The parser's own wording is
    // left to the '*'.
    const std::string shape = "E OnMessage data header unexpected shape: ";
    const std::string parse = "E OnMessage data header json parse error exception: ";
    // Some values sit just past a limit. 4294967299 is 2^32 + 3 and would pass for message type 3
    // if cut to 32 bits; 2147483648 is one more than an int32 holds. 3.0 is refused because JSON
    // numbers with a fraction part are not integers to the library, and 1e400 overflows a double,
    // which makes the parser throw.
    const std::vector<Case> cases = {
        {"", parse + "*"},
        {R"({"messageType":3} x)", parse + "*"},
        {"[1e400]", parse + "*"},
        {"\xff\xfe", parse + "*"},
        {"[1,2]", shape + "not an object,msg:[1,2]"},
        {"5", shape + "not an object,msg:5"},
        {R"("text")", shape + "not an object*"},
        {"null", shape + "not an object*"},
        {std::string(10000, '[') + std::string(10000, ']'), shape + "not an object*"},
        {"{}", shape + "\"messageType\" missing or not an integer,msg:{}"},
        {R"({"messageType":"3"})", shape + "\"messageType\" missing or not an integer*"},
        {R"({"messageType":3.0})", shape + "\"messageType\" missing or not an integer*"},
        {R"({"messageType":true})", shape + "\"messageType\" missing or not an integer*"},
        {R"({"messageType":4294967299})", shape + "\"messageType\" missing or not an integer*"},
        {R"({"messageType":2})", shape + "\"notification\" missing or not an integer*"},
        {R"({"messageType":2,"notification":"1"})", shape + "\"notification\" missing or not an integer*"},
        {R"({"messageType":3,"size":1,"extension":"png","isLast":true})", shape + "\"index\" missing or not a 32-bit integer*"},
        {R"({"messageType":3,"index":"0","size":1,"extension":"png","isLast":true})", shape + "\"index\" *"},
        {R"({"messageType":3,"index":2147483648,"size":1,"extension":"png","isLast":true})", shape + "\"index\" *"},
        {R"({"messageType":3,"index":0,"extension":"png","isLast":true})", shape + "\"size\" missing or not an integer*"},
        {R"({"messageType":3,"index":0,"size":1.5,"extension":"png","isLast":true})", shape + "\"size\" *"},
        {R"({"messageType":3,"index":0,"size":"1","extension":"png","isLast":true})", shape + "\"size\" *"},
        {R"({"messageType":3,"index":0,"size":1,"isLast":true})", shape + "\"extension\" missing or not a string*"},
        {R"({"messageType":3,"index":0,"size":1,"extension":7,"isLast":true})", shape + "\"extension\" *"},
        {R"({"messageType":3,"index":0,"size":1,"extension":"png"})", shape + "\"isLast\" missing or not a boolean*"},
        {R"({"messageType":3,"index":0,"size":1,"extension":"png","isLast":1})", shape + "\"isLast\" *"},
    };
    for (const Case& c : cases) {
        // Shortened because the nested array case is 20000 characters long.
        SCOPED_TRACE(c.text.substr(0, 80));
        ThumbnailRecorder recorder;
        // The notification follows at once, to show which state the dropped message left behind.
        recorder.feed({text(c.text), notification(1)});
        const std::vector<std::string>& lines = recorder.lines();
        // The error line's position varies. A parse failure is logged third, after the entry and
        // size lines; a missing "index" comes fourth, because the message type has been logged by
        // then.
        size_t error = 0;
        while (error < lines.size() && !lines[error].starts_with("E ")) ++error;
        // Must hold before `tail` is built: without an error line `error` equals the line count,
        // and the checks below would run on an empty log.
        ASSERT_LT(error, lines.size()) << joined(lines);
        // Nothing after the error line but the next message, read as a header.
        const std::vector<std::string> tail(lines.begin() + static_cast<std::ptrdiff_t>(error), lines.end());
        // `findBlock` returns the index after the run, so equality with `tail.size()` means that
        // the run reaches the last line. As the entry line of the notification directly follows
        // the error, an "OnMessage---" for the dropped message would break the run.
        EXPECT_EQ(findBlock(tail, {c.error, "I OnMessage+++", "V OnMessage size = *", kHeaderExpectedAgain,
                                   "V OnMessage rx receives files done", "I OnMessage---"},
                            0),
                  tail.size())
            << joined(lines);
        EXPECT_TRUE(recorder.handOvers().empty());
    }
}

// Without a log sink; and the engine may hand an empty message over without a buffer behind it,
// as a header (it does not parse) or as a chunk.
// A receiver that never ends its batch (no index 0, no file marked last), or sends more than a batch
// can hold, or whose lists nobody takes: the pool stays within its bounds, the batch that overflows
// is dropped with a line, and a well-formed batch afterwards arrives whole.
TEST(ThumbnailReceiver, ABatchBeyondItsBoundsIsDroppedAndTheNextArrivesWhole) {
    // 64 of these make only 64000 bytes, so the bound on files is reached long before the bound on
    // bytes.
    const std::string picture(1000, 'p');
    // One byte below the largest size allowed: four pictures make 67108860 bytes, 4 short of the
    // batch's bound, and the fifth header is the one that exceeds it.
    const std::string large(static_cast<size_t>(ThumbnailReceiver::kMaxThumbnailBytes) - 1, 'L');
    // 192 files. In a batch that never ends, the 65th causes the drop and the rest are discarded.
    // When each file is marked last, the 65th also ends the dropped batch, so the pool fills again
    // and the 130th causes a second drop.
    const size_t manyFiles = ThumbnailReceiver::kMaxBatchFiles * 3;
    // 67108864 / 16777215 gives 4 whole pictures; the 2 added make 6 files, one to overflow the
    // batch and one that arrives while it is being discarded.
    const size_t filesOverBytes = static_cast<size_t>(ThumbnailReceiver::kMaxBatchBytes / static_cast<int64_t>(large.size())) + 2;
    const struct {
        const char* name;
        int declined;  // lists refused, as a client without a callback does
        size_t files;
        // Points at one of the strings above, which outlive the table, so the large picture is not
        // copied into it.
        const std::string* bytes;
        bool lastEach;  // every file marked last (each a batch of its own that nobody takes)
        // A part of the reason `dropBatch` logs. It tells the two bounds apart, so a case cannot
        // pass by hitting the wrong one.
        const char* why;
    } cases[] = {
        {"never ending, many files", 0, manyFiles, &picture, false, "more than 64 pictures"},
        {"never ending, large files", 0, filesOverBytes, &large, false, "more than 67108864 bytes"},
        {"nobody takes the lists", 1000000, manyFiles, &picture, true, "more than 64 pictures"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 1000000 refusals are far more than the 192 files can use up, so in that case no list is
        // taken at any point.
        ThumbnailRecorder recorder(c.declined);
        size_t mostFiles = 0;
        int64_t mostBytes = 0;
        for (size_t i = 0; i < c.files; ++i) {
            // Indexes start at 1 because index 0 would empty the pool and start a new batch, and
            // the bounds would not be reached. A large picture travels in 256 chunks of 64 KiB,
            // the last one a byte short.
            recorder.feed(file(static_cast<int64_t>(i + 1), *c.bytes, c.lastEach, 64 * 1024));
            // The peak is tracked after each file, since a drop sets the pool back to 0 and a look
            // at the end alone would miss an earlier excess.
            mostFiles = std::max(mostFiles, recorder.receiver().pooledFiles());
            mostBytes = std::max(mostBytes, recorder.receiver().pooledBytes());
        }
        EXPECT_LE(mostFiles, ThumbnailReceiver::kMaxBatchFiles);
        EXPECT_LE(mostBytes, ThumbnailReceiver::kMaxBatchBytes);
        size_t dropped = 0;
        for (const std::string& line : recorder.lines()) {
            // `rfind` with position 0 can match only at the start of the line, so this is a prefix
            // test.
            if (line.rfind("E OnMessage thumbnail batch dropped: ", 0) == 0) {
                ++dropped;
                EXPECT_NE(line.find(c.why), std::string::npos) << line;
            }
        }
        // At least one rather than exactly one, because the case in which each file is marked last
        // drops twice.
        EXPECT_GE(dropped, 1u) << joined(recorder.lines());
        // In the first two cases no file is marked last, so no list is offered; in the third every
        // list offered is refused, and the recorder keeps only lists it takes.
        EXPECT_TRUE(recorder.handOvers().empty());

        if (c.declined > 0) continue;  // nobody takes a list here
        // The receiver is still discarding here, as no file marked last has ended the dropped
        // batch. The header with index 0 ends that state, so both files are kept.
        recorder.feed(file(0, "first", false, 2) + file(1, "second", true, 3));
        // Stops the test on any other count, so that reading element 0 below is valid.
        ASSERT_EQ(recorder.handOvers().size(), 1u);
        EXPECT_EQ(recorder.handOvers()[0], (std::vector<std::string>{"first", "second"}));
    }
}

TEST(ThumbnailReceiver, WorksWithoutALogSinkAndOnEmptyMessagesWithoutABuffer) {
    std::vector<std::string> files;
    // The braces make an empty log function, which `log` tests before each call. The consumer adds
    // to `files` across hand-overs, so the final check covers both batches.
    ThumbnailReceiver receiver({}, [&](std::vector<DataPlaneWebrtc::ThumbnailData> list) {
        for (const auto& record : list) {
            files.emplace_back(record.data, static_cast<size_t>(record.size));
            // Returning true below makes the buffers this consumer's own, and the receiver lets go
            // of its pointers without freeing them. Each buffer therefore has to be freed here,
            // once its bytes are copied.
            delete[] record.data;
        }
        return true;
    });
    // "abc" does not parse, so it exercises the error line without a sink and leaves a header
    // expected; the picture then arrives as "pi" and "c".
    for (const ChannelMessage& message : std::vector{text("abc")} + file(0, "pic", true, 2))
        receiver.OnMessage(message.bytes.data(), message.bytes.size(), message.binary);
    // In the header state a size of 0 skips the search for a NUL, and the empty text fails to
    // parse, so the pointer is not read and a header is still expected.
    receiver.OnMessage(nullptr, 0, false);
    const ChannelMessage next = header(0, 2, true);
    receiver.OnMessage(next.bytes.data(), next.bytes.size(), false);
    // As a first chunk this allocates the buffer, but the copy is skipped for size 0 and the count
    // stays at 0. The file remains open, and the next chunk replaces the buffer and completes it
    // with 2 bytes.
    receiver.OnMessage(nullptr, 0, true);
    receiver.OnMessage("ab", 2, true);
    EXPECT_EQ(files, (std::vector<std::string>{"pic", "ab"}));
}

}  // namespace
