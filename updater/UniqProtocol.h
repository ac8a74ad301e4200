#pragma once
// What a later launch tells the first instance over the single-instance socket:
// one message holding the number N of its command-line arguments as decimal text,
// then one message per argument, in order. Every message travels as one packet
// led by the byte 'M', so that an empty argument is never mistaken for the end of
// the connection. Arguments travel as the file system's bytes (see FileNames.h),
// so a name that is not UTF-8 arrives as it was given.
#include <QStringList>

// At most this many arguments are read, whatever count a peer claims.
constexpr int kMaxUniqArguments = 4096;
// A longer message ends the reading (the kernel caps an argument at 128 KiB anyway).
constexpr int kMaxUniqMessageBytes = 256 * 1024;
// The arguments of one launch together: what lies beyond is neither sent nor read.
constexpr qint64 kMaxUniqTotalBytes = 1024 * 1024;

// Sends the count and the arguments that fit in kMaxUniqTotalBytes, in order; the
// rest are left out with a line on standard error. False when a message could not
// be sent whole.
bool SendUniqArguments(int fd, const QStringList& arguments);

// Reads the count (scanned like an integer: blanks, a sign, digits; no number
// means no arguments) and then up to that many arguments, capped at
// kMaxUniqArguments and kMaxUniqTotalBytes (past which it stops with a line on
// standard error); stops early when the peer disconnects, sends something that is
// not a message, or times out. What was read is returned.
QStringList ReadUniqArguments(int fd);
