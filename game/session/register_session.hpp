/*
 * Declares the call that registers the session controller.
 */
#pragma once
namespace game {
void register_session_components();
}
