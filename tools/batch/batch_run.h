// A batch run: every configuration file found under the PATHs converted
// into the output folder, each as a single run would convert it.
#ifndef TAVREL_TOOLS_BATCH_BATCH_RUN_H
#define TAVREL_TOOLS_BATCH_BATCH_RUN_H

#include "batch/convert_one.h"

namespace tavrel {

// Runs the batch the batch settings describe, converting each file with
// work. Returns the exit status: 0 when every file converted, 1 when
// something failed, 128 + the signal when SIGINT or SIGTERM stopped it.
int run_batch(ConversionWork work);

}  // namespace tavrel

#endif  // TAVREL_TOOLS_BATCH_BATCH_RUN_H
