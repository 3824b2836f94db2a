#!/bin/sh
echo "SKIPPED: not yet"
