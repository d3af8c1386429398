#pragma once
#include <com/sun/star/uno/XComponentContext.hpp>

#include <QString>

namespace sw {

// Whether a file is a binary PowerPoint document encrypted with a password.
// The office cannot decrypt those at all, with or without the password.
// Reads the file's compound storage through the office; throws only when
// the office connection is lost.
bool IsEncryptedBinaryPresentation(
    const css::uno::Reference<css::uno::XComponentContext>& context, const QString& path);

}  // namespace sw
