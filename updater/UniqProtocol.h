#pragma once
// What a later launch tells the first instance over the single-instance socket:
// one message holding the number N of its command-line arguments as decimal text,
// then one message per argument, in order. Every message travels as one packet
// led by the byte 'M', so that an empty argument is never mistaken for the end of
// the connection.
#include <QStringList>

// At most this many arguments are read, whatever count a peer claims.
constexpr int kMaxUniqArguments = 4096;
// A longer message ends the reading (the kernel caps an argument at 128 KiB anyway).
constexpr int kMaxUniqMessageBytes = 256 * 1024;

// Sends the count and the arguments; false when a message could not be sent whole.
bool SendUniqArguments(int fd, const QStringList& arguments);

// Reads the count (scanned like an integer: blanks, a sign, digits; no number
// means no arguments) and then up to that many arguments, capped at
// kMaxUniqArguments; stops early when the peer disconnects, sends something that
// is not a message, or times out. What was read is returned.
QStringList ReadUniqArguments(int fd);
