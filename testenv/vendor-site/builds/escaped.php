<?php
// Must never be written: it lies outside the Loader folder of its archive.
echo 'escaped';
