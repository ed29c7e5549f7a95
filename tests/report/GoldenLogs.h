#pragma once

// The expected logs, as resources of the log test program.
#define IDR_LOG_FULL_MIXED 201
#define IDR_LOG_SIMPLE 202
#define IDR_LOG_VERTEX_SHADER_1 203
#define IDR_LOG_DIRECTX_0_0 204
