// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/draw/Prepared.h"

#include "platform/draw/PreparedState.h"

namespace platform {

// State is complete only in this file, and unique_ptr needs that to delete it, so even the
// defaulted members are defined here rather than in the header.
PreparedImage::PreparedImage() : state_(std::make_unique<State>()) {}
PreparedImage::~PreparedImage() = default;
// The moved-from object is left without a state, so Get() needs a Reset() or an assignment first.
PreparedImage::PreparedImage(PreparedImage&&) noexcept = default;
PreparedImage& PreparedImage::operator=(PreparedImage&&) noexcept = default;
void PreparedImage::Reset() { state_ = std::make_unique<State>(); }

PreparedText::PreparedText() : state_(std::make_unique<State>()) {}
PreparedText::~PreparedText() = default;
PreparedText::PreparedText(PreparedText&&) noexcept = default;
PreparedText& PreparedText::operator=(PreparedText&&) noexcept = default;

}  // namespace platform
