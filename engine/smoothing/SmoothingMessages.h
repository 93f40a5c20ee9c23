// Texts of the string table that the smoothing kernels show, with their
// numbers (the progress window is made with the number of its caption).
#pragma once

inline constexpr int kCaptionMeanSmooth2D = 5016;
inline constexpr int kCaptionContourSmooth2D = 5019;
inline constexpr int kCaptionBinomialSmooth2D = 5020;
inline constexpr int kCaptionGaussSmooth2D = 5021;

inline constexpr const char* kMsgConfirmCancel = "Are you sure you want to Cancel?";  // 5015
inline constexpr const char* kMsgMeanSmooth2D = "2 dimensional mean smooth";          // 5016
inline constexpr const char* kMsgWrongDimension =                                    // 5018
    "The spectrum has the wrong\ndimension for the\nselected function.";
inline constexpr const char* kMsgContourSmooth2D = "2 dimensional contour smooth";    // 5019
inline constexpr const char* kMsgBinomialSmooth2D = "2 dimensional binomial smooth";  // 5020
inline constexpr const char* kMsgGaussSmooth2D = "2 dimensional gauss smooth";        // 5021

// Refusals of windows that no table can hold and of a Gauss width that
// gives no weights.
inline constexpr const char* kMsgGaussSigmaNotPositive = "The sigma of a Gauss smooth must be greater than 0.";
inline constexpr const char* kMsgSmoothWindowTooLarge = "The smoothing window is too large.";
