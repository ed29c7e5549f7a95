#pragma once

// The expected logs, as resources of the programs that test the log.
#define IDR_LOG_FULL_MIXED 201
#define IDR_LOG_SIMPLE 202
#define IDR_LOG_VERTEX_SHADER_1 203
#define IDR_LOG_DIRECTX_0_0 204
