// Archive images built byte by byte and objects run through a real file
// stream: the model tests' helpers, under the names the tactic tests use.
#pragma once

#include "../model/ByteImage.h"

namespace tactic_test {

using bytes::Image;
using bytes::LoadBody;
using bytes::Loader;
using bytes::Store;
using bytes::StoreBody;

}  // namespace tactic_test
