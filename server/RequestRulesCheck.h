#pragma once
// One call that runs every rule of the local web server that reads bytes from the network,
// without a socket or a file system: for fuzzing harnesses (LLVMFuzzerTestOneInput may simply
// return CheckRequestRules(data, size)).

#include <cstddef>
#include <cstdint>

// Takes `data` as a request head: the first line's target goes through ClassifyRequestTarget, each
// "Host:" line through IsLocalHostHeader, the whole through RequestHeadLength and
// OversizedRequestStatus, and each "Range:" line's numbers through ResolveByteRange; a whole
// head's framing through RequestFramingStatus and what follows it through DecodeChunkedBody and TakeWholeBody. Checks
// the results' own promises (a resolved range lies inside the file; no component of a path to serve climbs up or is
// empty) and aborts when one is broken. Returns 0.
int CheckRequestRules(const uint8_t* data, size_t size);
