#pragma once

// The account's password as a type of its own, so that it cannot change places with the account
// name or e-mail address it travels beside (a swap would show the password as the user name and
// file the user's settings under it). The request builder and the stored credentials take
// `text()`. Never log it.

#include "TaggedText.h"

struct AccountPasswordTag;
using AccountPassword = TaggedText<AccountPasswordTag>;
