#pragma once

#include <QString>

// The system's reason for a failed call (an errno value) in the language in
// force: the C library's own sentence reads in the language the process
// started in, so a record that kept only that sentence would read in it
// ever after. The common reasons have their words in both languages (the
// English ones are the C library's); any other is named by its number and
// its constant, which read alike in both.
namespace SystemErrorTexts {

QString text(int code);

}  // namespace SystemErrorTexts
